#pragma once
#include <QDialog>
#include <QImage>
#include <array>
#include "circulation/LoanDesk.h"
#include "shared/FinderTarget.h"
#include "shared/Money.h"

class QAction;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolBar;

namespace vk {

class ResultSet;

// The loan desk "Kitap Alış-Veriş": copies are lent on the first tab (book first,
// then the member) and taken back on either tab; the second tab is a member-centred
// return desk. The writes go through LoanDesk; the window reads its controls, asks
// and shows.
class frmOdunc : public QDialog, public FinderTarget {
    Q_OBJECT
public:
    explicit frmOdunc(QWidget* parent = nullptr);
    ~frmOdunc() override;

    // --- Controls.
    QTabWidget* tabOdunc = nullptr;
    // Tab 0.
    QLineEdit* txtBarkod = nullptr;
    QLineEdit* txtSira = nullptr;
    std::array<QPushButton*, 3> btnGoster{};   // 0 "Kitap Göster", 1 "Üye Göster", 2 "Göster"
    std::array<QPushButton*, 3> btnDuzenle{};  // [F4] title, [F2] tab-0 member, [F6] tab-1 member
    std::array<QToolBar*, 3> cmdBarBul{};      // finders: book, member (tab 0), member (tab 1)
    std::array<QAction*, 3> cmdBarBulButton{};
    QCheckBox* chkBarkodKitap = nullptr;
    QCheckBox* chkBarkodUye = nullptr;
    std::array<QTableWidget*, 3> liste{};      // copies, the member's loans (tab 1), the member's books panel
    QLabel* lblUyari = nullptr;
    std::array<QLineEdit*, 2> txtNumara{};
    QLabel* lblUyeUyari = nullptr;
    std::array<QTableWidget*, 2> grdUye{};
    std::array<QLabel*, 2> imgFoto{};
    std::array<QLabel*, 2> lblFoto{};
    QGroupBox* Frame1 = nullptr;
    QLabel* lblUser = nullptr;
    QDateEdit* cmbDtVerilis = nullptr;
    QDateEdit* cmbDtGelis = nullptr;
    QLabel* lblGunSay = nullptr;
    std::array<QLabel*, 2> lblGecikme{};
    std::array<QPushButton*, 2> btnOnayla{};
    std::array<QPushButton*, 2> btnSureUzat{};
    QGroupBox* cerKitap = nullptr;
    QToolBar* toolUyeKitaplariKapat = nullptr;
    QToolBar* toolAyarKaydet = nullptr;

    // --- Desk state (per tab where indexed).
    bool loanDeskReturnMode = false;
    std::array<qint64, 2> loanDeskCopyId{};
    std::array<qint64, 2> loanDeskLoanId{};
    qint64 loanDeskBookId = 0;
    bool loanDeskBookNoPhotocopy = false;
    bool loanDeskBookNotForLoan = false;
    bool loanDeskBookVipOnly = false;
    std::array<qint64, 2> loanDeskMemberId{};
    std::array<qint64, 2> loanDeskMemberProfileId{};
    std::array<bool, 2> loanDeskMemberVip{};
    std::array<bool, 2> loanDeskMemberInactive{};
    std::array<bool, 2> loanDeskMemberBlocked{};
    std::array<QString, 2> loanDeskLookupText;
    QString loanDeskLookupCopyNo;
    // The amount of each tab's fine label (what a return charges).
    std::array<Money, 2> fineAmount{};

    // --- Entry points of other windows.
    void bul(int index);
    void islemyap(quint8 islem) override;
    // Loads the window for a new opening (before a caller's values arrive).
    void Form_Load();
    bool loaded() const { return m_loaded; }

    // --- Handlers.
    void temizle();
    void btnGoster_Click(int index);
    void btnDuzenle_Click(int index);
    void cmdBarBul_Click(int index);
    void btnOnayla_Click(int index);
    void btnSureUzat_Click(int index);
    void sureuzat(const QDate& yenisure, int index);
    void liste_Click(int index);
    void liste_MouseUp(int index);
    void grdUye_Click(int index);
    void lblUyeUyari_Click();
    void toolUyeKitaplariKapat_Click();
    void toolAyarKaydet_Click();
    void tabOdunc_MouseUp();
    void Form_Activate();
    void gunHesabi();
    // The window's key table; true when the key was taken.
    bool Form_KeyDown(int key, Qt::KeyboardModifiers modifiers);

    // Lookup helpers, public for the window's callers and tests.
    void yukle();
    int kitap_sayisi(qint64 memberId);
    // Refills liste(listNo) from rows in the columns of LoanDesk's lists.
    void listeYukle(int listNo, ResultSet& rows);
    // The member card's label of the tab's photo (empty picture when there is none).
    bool hasPhoto(int tab) const;

    // FinderTarget.
    QString finderText(FinderBox box) const override;
    void setFinderText(FinderBox box, const QString& text) override;
    bool finderChecked(FinderCheck check) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void done(int r) override;

private:
    void buildUi();
    void grid();
    bool lookupFound(Match match, const QString& errorCode, const QString& manyText, const QString& noneText);
    void bookLookup();
    void memberLookup(int t);
    void commonEnd(int tab);
    // The same lookups as the desk's, without showing anything: what a typed number names.
    Match findBook(const QString& typed, const QString& copyNo, ResultSet& rows, QString* stored);
    Match findMember(const QString& typed, ResultSet& row, QString* stored);
    // Keys typed while a confirm button has the focus start the next scan in the tab's
    // number box; its Enter looks the number up as what it names (takeScan).
    bool startScan(int tab, const QString& text);
    void takeScan(int tab);
    void memberScanOnBookTab(const QString& text, qint64 memberId);
    // A row chosen by the librarian (keys or mouse): Enter is armed on it when the tab
    // then has a copy and a member; else the list keeps the focus for the next key.
    void rowChosen(int index);
    // Up/Down on a confirm key move the chosen row of its tab's list.
    void moveChoice(int tab, int step);
    // The tab-0 member who is only there as the holder of the copy shown leaves the tab.
    void dropHolderCard();
    // Several copies of the title are out and the scan does not tell which: no copy is
    // chosen, nothing is armed.
    void chooseNoCopy();
    void lend();
    void takeBack(int index);
    void askExtension(int index);
    void proposeDueDate(int t);
    void showPhoto(int t, qint64 memberId);
    void setModeControls(bool returnMode);
    bool confirmShownEnabled() const;
    int shownTab() const;
    void fillMemberCard(int t, const ResultSet& m, Money runningFine, bool active);

    bool m_loaded = false;
    int m_suppressFocus = 0;
    int m_filling = 0;
    // Per tab: a look-up has filled the tab and nothing was typed since, so Enter on
    // its confirm button acts on what the tab shows.
    std::array<bool, 2> m_armed{};
    // The box that holds a scan begun on a confirm button, until its Enter.
    QLineEdit* m_scanBox = nullptr;
    // The tab-0 member card shows the holder of the chosen copy (loaded with it), not a
    // member the librarian looked up.
    bool m_cardIsHolder = false;
};

} // namespace vk
