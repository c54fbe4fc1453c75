#pragma once
#include <QStringList>
#include <functional>
#include <optional>
#include "bulk/BulkUi.h"
#include "shared/ScanRun.h"
#include "shared/FinderTarget.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace vk {

class ExportProgressFrame;
class ResultSet;

// The check-marked work list shared by the bulk member, book and photo windows:
// a key box (member number or book barcode) whose add toggles, the record finder,
// the work basket with a stoppable progress box, tick and removal commands, and
// the window's keys. Each window gives its columns, its rows and its commands.
class WorkListWindow : public BulkDialog, public FinderTarget {
    Q_OBJECT
public:
    enum class Kind { Members, Books };

    struct Layout {
        Kind kind = Kind::Members;
        QString caption;
        QString helpPage;
        QStringList headers;    // grid columns; column 0 holds the record id and is hidden
        QList<int> widths;      // twips
        QList<QStringList> values; // per column, the fixed texts its cells show (dates by a typical one)
        int keyColumn = 1;      // "Numarası" / "Barkod"
        int checkColumn = 1;    // "Seç"
        bool tickInAnyColumn = false;
        QList<BarButton> bar;
        QString f6Key;          // the bar key of F6
        QString notFoundText;
        quint8 finderTarget = 4; // the finder's target code for a pick
    };

    // --- Controls.
    QLineEdit* txtKey = nullptr;       // txtNumara / txtBarkod
    QCheckBox* chkBarkod = nullptr;    // the window's copy of the main window's reader option
    QToolBar* cmdBarBul0 = nullptr;
    QPushButton* cmdBul = nullptr;
    QPushButton* btnEkle = nullptr;
    QLabel* lblUyari = nullptr;
    QTimer* Timer1 = nullptr;
    QPushButton* btnCikar = nullptr;
    QTableWidget* liste = nullptr;
    QToolBar* toolKitapTurIsaret = nullptr;
    ExportProgressFrame* frameBar = nullptr;
    bool stopRequested = false;

    // --- The list.
    int dataRows() const;
    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    QString cell(int row, int column) const;
    qint64 rowId(int row) const;
    // The ids of the ticked rows, top down.
    QList<qint64> tickedIds() const;
    int currentDataRow() const; // -1 without a data row

    // --- Procedures and handlers.
    void listeyeEkle(const QString& eklenecek) override;                // members
    void listeyeEkle(const QString& eklenecek, bool bulformu) override; // books
    void SepetYukle() override;
    QString finderText(FinderBox box) const override;
    void setFinderText(FinderBox box, const QString& text) override;
    bool finderPicked(const FinderPick& pick) override;

    void btnEkle_Click();
    void cmdBul_Click();
    void btnCikar_Click();
    void toolKitapTurIsaret_ButtonClick(const QString& key);
    void bar_ButtonClick(const QString& key) override;
    void cikar(int row);
    void sec();
    void toggleTick();
    bool Form_KeyDown(int key) override;
    // Rewrites the rows of the given records from the database (deleted ones included).
    void listeYenile(const QList<qint64>& ids);
    // Called by the basket load and the scan after each row (tests set the stop flag here).
    std::function<void(int row)> afterRow;

protected:
    WorkListWindow(Layout layout, QWidget* parent);
    // Puts the window's own fields between the key line and the grid (left of btnCikar).
    void setFieldsWidget(QWidget* fields);
    // Opens the window afresh: empty list, warning off, reader option from the main window.
    void loadList();
    // The window's own bar commands.
    virtual void command(const QString& key) = 0;
    // Writes the cells of a data row from a record.
    virtual void fillRow(int row, const ResultSet& rs) = 0;
    // Runs after rows were added or removed, or the current row moved.
    virtual void rowChanged() {}
    // Holds the controls off during a basket load.
    virtual void enableControls(bool on);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showProgress(int maximum);
    void stepProgress(int i, int n, const QString& info);
    void hideProgress();
    bool busy() const;
    Layout m_layout;

private:
    // Adds (or, when listed, takes out) the record `named` by a typed key (0 or nothing: none);
    // `forms` are the key's stored forms, the first of which takes out a listed row of that key.
    void addByKey(const QStringList& forms, std::optional<qint64> named);
    // Adds (or takes out) the record itself, handed over by its id (the finder, the basket);
    // the box shows `shown`, its number.
    void addById(qint64 id, const QString& shown);
    // Refuses by name, with a message, a key longer than any number; true when refused.
    bool refusedAsTooLong(const QString& eklenecek);
    // Leaves the key in its box chosen whole, with the focus, for the next number to replace.
    void keepKeyChosen();
    int appendRow();
    void setWarning(bool on);
    QVBoxLayout* m_fieldsBox = nullptr;
    bool m_busy = false;
    ScanRun m_scanRun;        // the keys typed into the key box
    bool m_scanEnter = false; // the Enter being handled ends a scanner's run
};

// Shows a yes/no flag of a list row.
inline QString evetHayir(bool v) { return v ? QStringLiteral("Evet") : QStringLiteral("Hayır"); }

} // namespace vk
