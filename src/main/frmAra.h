#pragma once
#include <QDialog>
#include <QVariantList>
#include <functional>
#include <optional>
#include "shared/FinderTarget.h"
#include "shared/ScanRun.h"

class QAction;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class QToolBar;

namespace vk {

class ResultModel;

// The record finder "Kayıt Bul": the one window in which a book, a member or a
// librarian account is picked, soft-deleted or put into the work basket. The opener
// says what is wanted through frmTip (1 book, 2 member, 3 account) and frmtipAlt (the
// target), and gets the chosen record back through its FinderTarget.
class frmAra : public QDialog {
    Q_OBJECT
public:
    explicit frmAra(QWidget* parent = nullptr);

    // --- Set by the opener before each opening; they keep their values afterwards.
    quint8 frmTip = 0;
    quint8 frmtipAlt = 0;
    FinderTarget* opener = nullptr;

    // --- Opening. The finder is modal: these return when it has closed.
    // Hand-back or delete mode for (kind, target).
    static void open(FinderTarget* opener, quint8 kind, quint8 target, bool deleteMode = false);
    // Basket mode: (1, 5) for books, (2, 7) for members; when the librarian sends the
    // basket, the opener's SepetYukle runs after the finder has closed.
    static void openBasket(FinderTarget& opener, quint8 kind);
    // Tests replace the modal loop (through the one modal-runner seam): the runner gets
    // the loaded finder and plays the librarian's part; null restores the real modal loop.
    using ModalRunner = std::function<void(frmAra&)>;
    static void setModalRunner(ModalRunner runner);

    // Sets the opener's values and loads the window without showing it; delete mode
    // hides "[F10] Tamam" and shows "[F9] Sil", as a delete opener does.
    void prepare(FinderTarget* opener, quint8 kind, quint8 target, bool deleteMode = false);
    // True from the load until the finder closes.
    bool isOpen() const { return m_open; }

    // --- Controls.
    QLabel* lblOlcut = nullptr;       // "Aranacak Yer"
    QComboBox* cmbOlcut = nullptr;
    QLineEdit* txtAra = nullptr;
    QCheckBox* chkGizle = nullptr;
    QToolBar* toolIsaret = nullptr;
    QAction* toolIsaretTumu = nullptr;   // key "tumu"
    QAction* toolIsaretKaldir = nullptr; // key "kaldir"
    QLabel* lblListe = nullptr;       // caption of the grid
    QTableView* gridListe = nullptr;
    ResultModel* adoAra = nullptr;    // the list's rows
    QLabel* lblInfo = nullptr;
    QPushButton* btnSepet = nullptr;
    QPushButton* btnSepetYolla = nullptr;
    QPushButton* btnSil = nullptr;
    QPushButton* btnTamam = nullptr;
    QPushButton* btniptal = nullptr;

    // --- Handlers.
    void Form_Load();
    void txtAra_Change();
    void cmbOlcut_Click();
    void chkGizle_Click();
    void btnTamam_Click();
    void btnSil_Click();
    void btnSepet_Click();
    void btnSepetYolla_Click();
    void btniptal_Click();
    void toolIsaret_ButtonClick(const QString& key);
    void gridListe_DblClick();
    void gridListe_ButtonClick(int row); // the button of a "Seç" cell
    // The window's key table; true when the key was taken.
    bool Form_KeyDown(int key);

    // Runs one action statement with bound values; false when it failed.
    bool frmBaglan(const QString& statement, const QVariantList& params = {});

    // --- State, for the window and its tests.
    int listCount() const;
    int currentRow() const;
    QString baseCondition() const { return m_base; }
    QString tableName() const { return m_table; }
    // The list's statement as it last ran (base condition, search condition, order).
    QString listStatement() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void liveSearch();
    void bindList();
    void layoutFinderGrid();
    bool searchCondition(const QString& text, QString& condition, QVariantList& params) const;
    // How a hand-back was asked for: Enter or F10 after keys typed by hand, the Enter of a
    // scanner's run, or a row chosen itself (a double-click).
    enum class HandBackBy { Keys, Scan, Row };
    // Hands the current row back; a scanned number's Enter hands back only the record that
    // holds the number, and a typed number that names two books is asked about first.
    void handBack(HandBackBy by);
    // The row to hand back for a typed book number on Enter: `row` itself unless the number
    // names two books and `row` is one of them; then the row of the book the librarian chose
    // in the question that names both, nothing when he cancelled it, kNoAnswer when the
    // database could not answer.
    std::optional<int> rowAskedFor(int row);
    // Under a number criterion, the row of the record that holds the number searched for
    // exactly: kNotListed when no listed record does, kNoAnswer when the database could not
    // answer; nothing when the search is no number search.
    static constexpr int kNotListed = -1, kNoAnswer = -2;
    std::optional<int> rowHoldingTheNumber();
    // Follows the keys typed into the search box: a run of keys at a scanner's pace whose
    // Enter follows at once is a scan (m_scanEnter for that Enter).
    ScanRun::Step watchForScan(const QKeyEvent* key);
    // The list follows a character typed into the search box a moment later, when no key of a
    // scanner's run follows it: a scanner's run is listed once, when it ends.
    void deferList(ScanRun::Step step);
    // Runs a re-list still waiting for its keys, so the list is that of the text in the box.
    void flushList();
    // The search box has the keyboard, its whole text chosen, so the next scan takes its place.
    void readyForScan();
    bool quantityAccepted(bool honourChkMiktar);
    void deleteBookRecord(qint64 id);
    void deleteMemberRecord(qint64 id);
    void deleteAccountRecord(qint64 id);
    void reloadAfterDelete();
    void toggleMark(int row);
    void closeFinder(int result);
    bool shownInMode(const QWidget* w) const;
    bool mayDelete() const;

    QString m_table;        // " kitap ", " Uye " or " tbuser "
    QString m_base;         // base condition of the list
    QString m_filter;       // search condition in force, empty for none
    QVariantList m_filterParams;
    bool m_open = false;
    ScanRun m_scan;           // the keys of the search box that may be a scan
    bool m_scanEnter = false; // the Enter being handled ends a scan
    // The step of the character the search box is taking (Ignored for none): its change of
    // text waits for the run to end.
    ScanRun::Step m_keyStep = ScanRun::Step::Ignored;
    QTimer* m_listTimer = nullptr; // runs a waiting re-list
};

} // namespace vk
