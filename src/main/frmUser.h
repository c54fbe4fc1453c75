#pragma once
#include <QDialog>
#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QToolBar;

#include "shared/FinderTarget.h"

namespace vk {

// "Kullanıcı Kayıtları": librarian accounts. An administrator creates, edits and
// deletes accounts; a librarian changes their own password; the start-up uses it
// to create the first administrator.
class frmUser : public QDialog, public FinderTarget {
    Q_OBJECT
public:
    explicit frmUser(QWidget* parent = nullptr);

    // Public state, kept after the window closes.
    qint64 kno = 0;          // id of the account shown; 0 for a new one
    bool btnKapat = false;   // first-administrator mode
    bool newAccountMode = false;
    bool editAccountMode = false;

    QGroupBox* Frame1 = nullptr; // "Kullanıcı Bilgileri"
    QLineEdit* txtAdi = nullptr;
    QLineEdit* txtUsername = nullptr;
    QLineEdit* txtSifre = nullptr;
    QLineEdit* txtSifre2 = nullptr;
    QCheckBox* chkAdmin = nullptr;
    QCheckBox* chkBlok = nullptr;
    QGroupBox* Frame2 = nullptr; // "Kullanıcı Yetkileri (...)"
    QListWidget* lstYetki = nullptr;
    QToolBar* toolIsaret = nullptr;
    QToolBar* bar = nullptr;
    // Keys of `bar` and `toolIsaret` by their key names.
    QAction* barYeni = nullptr;
    QAction* barDuzelt = nullptr;
    QAction* barSil = nullptr;
    QAction* barKaydet = nullptr;
    QAction* barVazgec = nullptr;
    QAction* barKapat = nullptr;
    QAction* barYardim = nullptr;
    QAction* toolTumu = nullptr;
    QAction* toolKaldir = nullptr;

    static const std::array<QString, 10>& permissionCaptions();

    // Outer heights in twips: both frames, or the account frame alone.
    static constexpr int fullHeightTwips = 8715;
    static constexpr int collapsedHeightTwips = 840 + 2655 + 1000;
    int heightTwips() const { return m_heightTwips; }

    // Public procedures.
    void gizle();
    void setKno(qint64 id) override { kno = id; }          // the record finder's hand-back
    void kayityukle() override;
    void kayityukle(qint64 id) { kno = id; kayityukle(); }
    void kaydet();
    void temizle();
    void aktiflik(bool durum);
    void yetkiListesi();

    // Opening the window (runs every time it is shown).
    void Form_Load();
    // A key of `bar` or `toolIsaret` by its key name ("yeni", "duzelt", "sil", "kaydet",
    // "vazgec", "kapat", "yardim", "tumu", "kaldir").
    void bar_ButtonClick(const QString& key);
    void toolIsaret_ButtonClick(const QString& key);
    // The window's key table; true when the key was taken.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Opens the record finder over this window for librarian accounts (record kind 3,
    // target 0); in delete mode with its delete key instead of its hand-back key.
    // Installed by whoever connects the finder; the finder hands a choice back with
    // kayityukle(id). Until it is installed the two keys do nothing.
    std::function<void(bool deleteMode)> openFinder;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setHeightTwips(int twips);
    void chkAdmin_Click();
    void setAllSlots(bool ticked);
    int m_heightTwips = fullHeightTwips;
};

} // namespace vk
