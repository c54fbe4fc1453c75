#pragma once
#include <QDialog>
#include <QImage>
#include <array>
#include <memory>
#include "circulation/DeskFlow.h"
#include "circulation/DeskLookup.h"
#include "circulation/LoanDesk.h"
#include "shared/FinderTarget.h"
#include "platform/Dialogs.h"
#include "shared/Money.h"

class QAction;
class QKeyEvent;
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
struct ScanTrack;

// While a question box of the desk is up, a scanner's code read into it answers nothing: its
// keys and its Enter are dropped (İptal is the default) and the code is kept, to be named on
// the desk as not read.
class QuestionScanGuard : public QObject {
public:
    QuestionScanGuard();
    ~QuestionScanGuard() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    const QStringList& dropped() const { return m_dropped; }

private:
    std::unique_ptr<ScanTrack> m_scan;
    QStringList m_dropped;
};

// The loan desk "Kitap Alış-Veriş": copies are lent on the first tab (book first,
// then the member) and taken back on either tab; the second tab is a member-centred
// return desk. DeskFlow decides what each key, number and answer does; the writes go
// through LoanDesk. The window reads its controls, resolves numbers, sends the flow its
// events and carries out the effects it returns.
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
    QLabel* lblIpucu = nullptr;      // several copies out and none chosen: what to do
    QLabel* lblYapilmadi = nullptr;  // lends and returns dropped without being done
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

    // --- What the desk shows and has armed, read from its flow: the window keeps no copy.
    const DeskState& deskState() const { return m_flow.state(); }
    qint64 shownTitleId() const { return m_flow.state().title.id; }
    // The member identified on a tab (on the lending tab also the holder of the chosen copy).
    qint64 shownMemberId(int tab) const;
    // The copy and the open loan chosen on a tab's list (0: none).
    qint64 chosenCopyId(int tab) const;
    qint64 chosenLoanId(int tab) const;
    // The lending tab shows a copy that is out, or several and none chosen.
    bool returnMode() const { return m_flow.controls().returnMode; }

    // --- Entry points of other windows.
    void bul(int index);
    void islemyap(quint8 islem) override;
    // A record handed over as itself, by its id: its box shows its stored number, and the
    // desk takes that record (never what the number would name if read again). A title; a
    // copy (its title shown with that copy chosen); a member on the tab given (0 or 1).
    void showTitleById(qint64 titleId);
    void showCopyById(qint64 copyId);
    void showMemberById(int tab, qint64 memberId);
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
    // A key pressed on the control that has the focus, sent to the desk's key table;
    // true when the desk took it.
    bool Form_KeyDown(int key, Qt::KeyboardModifiers modifiers);

    // Lookup helpers, public for the window's callers and tests.
    int kitap_sayisi(qint64 memberId);
    // Refills liste(listNo) from rows in the columns of LoanDesk's lists.
    void listeYukle(int listNo, ResultSet& rows);
    // Makes `row` the current row of liste(list), selected whole; no row when it is not
    // one of the list's. True when a row is chosen.
    bool listeSec(int list, int row);
    // The member card's label of the tab's photo (empty picture when there is none).
    bool hasPhoto(int tab) const;

    // FinderTarget.
    QString finderText(FinderBox box) const override;
    void setFinderText(FinderBox box, const QString& text) override;
    bool finderChecked(FinderCheck check) const override;
    bool finderPicked(const FinderPick& pick) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void done(int r) override;

private:
    void buildUi();
    void grid();
    // Sends the flow an event and carries out what it returns.
    DeskStep send(const DeskEvent& e);
    void run(const DeskStep& step);
    void carryOut(const DeskEffect& e);
    void applyControls(const DeskControls& c);
    void focusOn(DeskFocus target);
    DeskFocus focusOf(const QObject* w) const;
    QLineEdit* boxOf(DeskBox box) const;
    // The effect ReadNumber: the record the box still shows (by its id), or the number it
    // holds, looked up both ways; nothing is written.
    void readNumber(const DeskEffect& e);
    DeskLookup::Options lookupOptions() const;
    void reload(DeskBox box, qint64 id);
    void askWhich(const QString& text);
    void askWhichBook(const QString& fields);
    void askBetween(const QString& text, const QStringList& two, DeskAnswer first, DeskAnswer second);
    // Answers a question box; a scanner's code read while it is up is dropped and named.
    MsgResult askDesk(const MessageRequest& r);
    // What the effects show.
    void showTitle(const DeskTitle& t);
    void chooseCopy(int row);
    void showMember(int t, qint64 memberId, qint64 holderCopyId, MemberClosing closing);
    void dropMember();
    void chooseLoan(int row);
    void resetTab(int t);
    void showFine(int index);
    bool lend(qint64 copyId, qint64 memberId);
    bool takeBack(qint64 copyId, qint64 loanId, qint64 memberId);
    bool askExtension(int index, qint64 copyId, qint64 loanId);
    std::optional<QString> askDays();
    // The longest loan any profile allows, in days (the general loan period when no profile
    // sets one longer).
    int longestLoanDays();
    std::optional<LoanDesk::LoanRecord> openLoan(qint64 loanId, const QString& errorCode);
    Money fineOf(const LoanDesk::LoanRecord& loan) const;
    void showPhoto(int t, qint64 memberId);
    void setModeControls(bool returnMode);
    void fillMemberCard(int t, const ResultSet& m, Money runningFine, bool active);

    // A scanner's run on a control the desk's flow does not know (a date, a name, an option
    // box, a tool bar, the member's books list): the control gets back what it held before
    // the run's first key, and the run goes into the tab's box as a scan.
    bool scanOnControl(QWidget* w, const QKeyEvent* key);

    DeskFlow m_flow;
    std::unique_ptr<ScanTrack> m_scan;
    bool m_loaded = false;
    int m_filling = 0;
    // sureuzat stored a new due date during the extension being asked.
    bool m_extended = false;
    // The copy and loan of the extension being asked, as the desk armed them.
    qint64 m_extendCopy = 0;
    qint64 m_extendLoan = 0;
    // The Enter that ends a number in a box was a scanner's.
    bool m_boxScanned = false;
};

} // namespace vk
