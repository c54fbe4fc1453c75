#pragma once
#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QAction;
class QComboBox;
class QToolBar;
class QVBoxLayout;

namespace vk {

struct MemberChanges;

// Shows the refusal of a change the logged-in user may not make; false when refused.
bool checkRight(bool allowed, QWidget* parent);
// A text the librarian typed that holds blanks alone: it is neither a value nor empty.
inline bool blankOnly(const QString& text) { return !text.isEmpty() && text.trimmed().isEmpty(); }
// Refuses such a text and puts the focus on its field.
void refuseBlank(QWidget* field);
// A drop-down list of fixed entries, the first one chosen.
QComboBox* fixedCombo(const QStringList& entries, QWidget* parent);
// An editable combo offering the given values, with an empty text.
QComboBox* valueCombo(const QStringList& values, QWidget* parent);
void setComboValues(QComboBox* combo, const QStringList& values);
// A change list whose first entry means no change and whose second and third set a
// flag true and false ("Evet"/"Hayır", "Aktif Üye"/"Kapalı").
std::optional<bool> flagChoice(const QComboBox* combo);
// The loan-profile list of the member windows: "Değişiklik Yok", "Genel Ayarları
// Kullan" (both 0), then the profiles by name with their ids.
void fillProfileCombo(QComboBox* combo);
// The member fields that both bulk member windows offer alike.
void collectMemberFlags(MemberChanges& changes, const QComboBox* suresiz, const QComboBox* uyelik, const QComboBox* vip,
                        const QComboBox* yetki);

// A tool-bar button: caption, key, tool tip.
struct BarButton {
    const char* caption;
    const char* key;
    const char* tip = nullptr;
};

// A bulk window: its tool bar on top, its load each time it is shown, and its key
// table run before any control sees the key.
class BulkDialog : public QDialog {
    Q_OBJECT
public:
    QToolBar* bar = nullptr;
    QHash<QString, QAction*> barButtons;

    virtual void Form_Load() = 0;
    // The window's key table; true when the key was the window's.
    virtual bool Form_KeyDown(int key) = 0;
    virtual void bar_ButtonClick(const QString& key) = 0;

protected:
    BulkDialog(const QString& caption, const QList<BarButton>& buttons, QWidget* parent);
    QVBoxLayout* rootLayout() const { return m_root; }
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVBoxLayout* m_root = nullptr;
};

// A bulk window of change fields without a work list: "duzelt" (F2) applies,
// "atemizle" (F6) resets the fields, "kapat" (Esc) closes, F1 opens its help page.
class FieldsDialog : public BulkDialog {
    Q_OBJECT
public:
    virtual void duzelt() = 0;
    virtual void sifirla() = 0;
    bool Form_KeyDown(int key) override;
    void bar_ButtonClick(const QString& key) override;

protected:
    FieldsDialog(const QString& caption, const QString& helpPage, QWidget* parent);

private:
    QString m_helpPage;
};

// The tool bar of the bulk windows with a work list.
QList<BarButton> workListBar();

} // namespace vk
