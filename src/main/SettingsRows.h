#pragma once
#include <QDate>
#include <QString>
#include <variant>
#include <vector>

class QWidget;

namespace vk {

class Database;
class ResultSet;

// The settings panel's stored rows: row `position` of the `ayarlar` table (in id
// order) holds the caption and the value of one control. One table says for each
// row which control it is, what kind of value it keeps, how long its box and its
// stored caption may be, and which live setting mirrors it.
class SettingsRows {
public:
    enum class Kind {
        Text,   // a QLineEdit: the text, stored with its blanks trimmed
        Date,   // a QDateEdit: "dd.MM.yyyy"
        Flag,   // a QCheckBox: "1" when ticked, else "0"
        Choice, // a QComboBox: the index as a number
    };
    using Live = std::variant<std::monostate, QString*, QDate*, bool*, int*>;
    struct Row {
        int position;         // 0..27; row 21 is reserved and has no entry
        Kind kind;
        QWidget* control;
        QWidget* caption;     // the label or check box whose text names the row
        int boxLimit = 0;     // characters the text box takes (0: no limit)
        int captionLimit = 0; // characters of the stored caption (0: all)
        Live live;            // the live setting that follows the control (int*: a check box's state 0/1/2)
    };
    static constexpr int kRowCount = 28;
    static constexpr int kReservedRow = 21;

    SettingsRows() = default;
    explicit SettingsRows(std::vector<Row> rows);

    // The caption and the value that row `position` stores; "" for a row without a control.
    QString caption(int position) const;
    QString value(int position) const;

    // Puts the stored rows (`select * from ayarlar order by id`) into their controls;
    // a NULL value or an unreadable date or index leaves the control as it is.
    void load(ResultSet& rows) const;
    // Writes every row (creating missing ones) in one transaction. False on failure.
    bool save(Database& db) const;
    // Copies every control into its live setting.
    void pushLive() const;

private:
    const Row* row(int position) const;
    std::vector<Row> m_rows;
};

} // namespace vk
