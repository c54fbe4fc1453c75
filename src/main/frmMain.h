#pragma once
#include <QMainWindow>
#include <QPointer>
#include <utility>
#include <vector>
#include <array>
#include <functional>
#include <memory>
#include "main/MainCommands.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolBar;

namespace vk {

class DueBooksPanel;
class MainToolbars;
class QuickSearch;
class SettingsRows;
class TodayLists;

// The main window: the librarian's home all day. This part holds its start-up
// (Form_Load), the settings panel with its stored rows, the exit routine, the
// tool-bar tabs with their commands and hot keys, today's lists, the books-due
// panel and the quick search.
class frmMain : public QMainWindow, public MainWindowHost {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // "Velmora Kütüphane V.1.6.10"
    static QString captionText();
    // "v.1.6.10"
    static QString runningVersion();

    // ---- start-up and exit -------------------------------------------------------
    // The load: settings, schema steps, version check, first administrator, login,
    // then the main window is prepared. False when the program has ended on the way.
    bool Form_Load();
    void Form_Unload();      // the window closes: runs the exit routine
    void prgKapat() override; // the exit routine: the automatic backup once per run, then the shut-down question
    void autoBackupOnExit();
    void kapatCtrl();
    // The character handler (with key preview); `ch` is the typed character's code.
    void Form_KeyPress(int ch);

    bool exitDone = false;
    bool keyHandled = false;
    int startPauseMs = 500;  // the pause of the start-up without version check

    // Seams for what later parts of the program supply. Each may be left empty.
    // The online check; true when the librarian accepted an update and the updater was started
    // (the load then runs the exit routine and ends the program).
    std::function<bool()> versionCheck;
    std::function<void()> showReleaseNotes;    // frmNews, modal
    std::function<void()> showLoanProfiles;    // frmUyeYetki, modal (cmdYetkiGrup)
    void Listeler();       // today's lists
    void Yetkilendirme();  // permission gating after the login
    void grid();           // the due-today list's columns

    // ---- tool-bar tabs, commands and hot keys ---------------------------------------
    MainToolbars* toolbars = nullptr;
    QTabWidget* TabMain = nullptr;               // the eight tool-bar tabs
    std::array<QToolBar*, 8> menubars{};         // one tool bar on each tab
    MainCommands commands{*this};
    void runCommand(const QString& key);
    void menu_Click(int index);
    // The key handler with key preview: the hot keys (KeyDown) and Esc (KeyPress).
    void Form_KeyDown(int keyCode, int shift);
    // Runs a key event as the window's key preview sees it (tests call it too).
    void previewKey(QKeyEvent* event);

    // ---- today's lists, books due, quick search -------------------------------------
    TodayLists* todayLists = nullptr;
    DueBooksPanel* dueBooks = nullptr;
    QuickSearch* quickSearch = nullptr;
    QLineEdit* txtAra = nullptr;
    void yenile();
    // The loan desk, opened modally by a command, the quick search or the books-due panel,
    // has closed: today's lists are run again.
    void deskClosed();
    int slidePauseMs = 5;                        // pause after each step of the panel slide

    // ---- slide-in panel (tab1): settings tab + today's three lists ------------------
    QTabWidget* tab1 = nullptr;
    static constexpr int tab1OpenTop = 1200;
    static constexpr int tab1ParkedTop = 9600;
    int tab1Top() const override { return m_tab1Top; }
    void goster(bool gizle) override;
    void btnGizle_Click();
    QPushButton* btnGizle = nullptr;             // visible only while the panel is in view
    void tab1_Click();                            // the panel's page changed

    // ---- settings panel --------------------------------------------------------------
    QTabWidget* SSTab1 = nullptr;
    QGroupBox* fraAyar = nullptr;
    std::array<QLineEdit*, 11> txtAyar{};
    std::array<QLabel*, 13> lblKayit{};
    std::array<QDateEdit*, 12> chkDtDonem{};   // indexes 10 and 11
    std::array<QLabel*, 2> lblInfo{};          // lblİnfo(1): "TL"
    QCheckBox* chkGecikme = nullptr;
    QCheckBox* chkAcilis = nullptr;
    QCheckBox* chkUpdate = nullptr;
    QCheckBox* chkKapat = nullptr;
    QCheckBox* chkSinif = nullptr;
    std::array<QCheckBox*, 2> chkVip{};
    QCheckBox* chkBloke = nullptr;
    QCheckBox* chkBarkodKitap = nullptr;
    QCheckBox* chkBarkodUye = nullptr;
    QCheckBox* chkKayittar = nullptr;
    QCheckBox* chkSureUzat = nullptr;
    QCheckBox* chkOduncVerilmez = nullptr;
    QLabel* lblBKharf = nullptr;
    QComboBox* cmbBuyukKucuk = nullptr;
    QPlainTextEdit* txtEk1 = nullptr;
    QPushButton* cmdYetkiGrup = nullptr;
    QToolBar* toolAyarKaydet = nullptr;
    QAction* toolAyarKaydetKaydet = nullptr;
    QAction* toolAyarKaydetKapat = nullptr;

    // ---- warnings frame ----------------------------------------------------------------
    QGroupBox* fraUyarilar = nullptr;
    std::array<QLabel*, 2> lblActive{};        // 1: the settings-missing link
    std::array<QLabel*, 2> lblKbarkod{};       // 1: book reader line, 0: member reader line
    void uyariduzenle();
    QPushButton* btnuyariGizle = nullptr;      // closes the frame until the next uyariduzenle
    void btnuyariGizle_Click();

    QFrame* frameBarkod = nullptr;              // the barcode frame (filled by the command part)
    std::array<QPushButton*, 2> btnOduncGoster{}; // due-today panel buttons (hidden unless prepared)

    // Loads the panel from the ayarlar rows, ek1.ini and the defaults.
    void yukle() override;
    // Saves the panel into the ayarlar rows, ek1.ini and the autostart entry.
    void kaydet();
    void toolAyarKaydet_ButtonClick(const QString& key);
    void txtAyar_Change(int index);
    void txtAyar_Validate(int index);
    void chkGecikme_Click();
    void chkBloke_Click();
    void chkBarkod_Click();
    void cmdYetkiGrup_Click();
    void lblActive_Click(int index);

    // The panel's stored rows: which control each row of `ayarlar` keeps.
    std::unique_ptr<SettingsRows> settingsRows;
    // The caption and stored value of settings row `position` (0..27; row 21 is reserved).
    QString settingCaption(int position) const;
    QString settingValue(int position) const;
    static QString builtInPledgeText();

    // ---- what the command and key dispatch asks of the window ------------------------
    bool& keyHandledFlag() override { return keyHandled; }
    bool tab1Visible() const override;
    bool tab1PageVisible(int page) const override;
    void selectTab1Page(int page) override;
    void presetWorkPeriod() override;
    void saveSettings() override;
    void selectMainTab(int tab) override;
    void setBarcodeFrameVisible(bool visible) override;
    bool quickSearchHasFocus() const override;
    bool dueBooksPanelShown() const override;
    void hideMainWindow() override;
    bool openWindow(const WindowRequest& request) override;
    void dueBooksKey() override;
    void undoReturnKey() override;
    void printListKey() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildSettingsTab(QWidget* page);
    void pushLiveSettings();
    void setTab1Top(int twips);
    void focusFirstSettingsBox();
    int m_tab1Top = tab1ParkedTop;
    // Key events previewed and possibly still travelling up to their receiver's parents,
    // each with its first receiver; and how deep the preview runs (a key's command may
    // pump events, and keys, of its own).
    std::vector<std::pair<const QEvent*, QPointer<QWidget>>> m_previewed;
    int m_previewDepth = 0;
    int m_settingsTab = 0;
};

} // namespace vk
