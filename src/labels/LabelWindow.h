#pragma once
#include <QDialog>
#include <memory>
#include <utility>
#include "labels/LabelGeometry.h"
#include "labels/LabelStore.h"
#include "labels/LabelText.h"
#include "labels/WorkList.h"
#include "shared/FinderTarget.h"
#include "shared/ScanRun.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTextEdit;
class QToolBar;
class QToolButton;

namespace vk {

class ExportProgressFrame;
class LabelSheet;
class WorkList;

// A text box's up-down pair: each click moves the number in the box by one within its range.
class UpDown : public QWidget {
    Q_OBJECT
public:
    UpDown(QLineEdit* buddy, int min, int max, QWidget* parent);
    void setMaximum(int max) { m_max = max; }
    int maximum() const { return m_max; }
    void step(int delta);

private:
    QLineEdit* m_buddy;
    int m_min, m_max;
};

// What the book and the member label windows share: the work list, the sheet
// geometry and page count, the label text, the sheet preview, the export and the
// stored settings. The two windows differ in how rows come into the list.
class LabelWindow : public QDialog, public FinderTarget {
    Q_OBJECT
public:
    // --- Public members that the sheet and the finder read.
    int baskimiktar = 0;     // labels to print: copies of the marked rows
    double kutuEn = 0;       // label width in twips
    double kutuBoy = 0;      // label height in twips
    QString boslukSag;       // horizontal gap in twips
    QString boslukAlt;       // vertical gap in twips
    int pageWidthTwips = 0;
    int pageHeightTwips = 0;
    int pageCount = 1;
    SheetCounts counts;

    // --- Controls.
    QToolBar* bar = nullptr;
    QToolButton* excelButton = nullptr;  // key "excel" with its drop-down
    QAction* excelAction = nullptr;      // its place in the tool bar: shown only to those who may export
    QWidget* picForm = nullptr;
    QLineEdit* txtBarkod = nullptr;
    QLineEdit* txtMiktar = nullptr;
    QCheckBox* chkBos = nullptr;
    QToolBar* cmdBarBul0 = nullptr;      // "kitap", "Hizli", "liste"
    QPushButton* btnEkle = nullptr;
    QTableView* liste = nullptr;
    WorkList* workList = nullptr;
    QPushButton* btnCikar = nullptr;
    QToolBar* cmdBarBul2 = nullptr;      // "yukari", "asagi"
    QToolBar* toolKitapTurIsaret = nullptr; // "tumu", "kaldir"
    QLabel* lblInfo = nullptr;
    ExportProgressFrame* frameBar = nullptr;
    QFrame* kutu = nullptr;
    QLabel* pean = nullptr;
    QLabel* lblKurum = nullptr;
    QTextEdit* txtEtktMetin = nullptr;
    QLineEdit* txtBoslukSag = nullptr;
    QLineEdit* txtBoslukAlt = nullptr;
    QLineEdit* txtBrkdEn = nullptr;
    QLineEdit* txtBrkdBoy = nullptr;
    QComboBox* cmbCizgi = nullptr;
    QLineEdit* txtUstten = nullptr;
    QLineEdit* txtSoldan = nullptr;
    QComboBox* cmbKagitTur = nullptr;
    QLineEdit* txtEn = nullptr;
    QLineEdit* txtBoy = nullptr;
    UpDown* udEn = nullptr;
    UpDown* udBoy = nullptr;
    UpDown* UpDown1 = nullptr;           // label height
    UpDown* UpDown2 = nullptr;           // label width
    QToolBar* cmdBarBul3 = nullptr;      // "ayarOnizle"
    QLabel* lblBilgi = nullptr;

    // --- Handlers.
    void Form_Load();
    // Shows the loaded window in front with the number box ready for the first scan.
    void showReadyToScan();
    // How many labels of the marked rows carry their number as text in the barcode's place,
    // and of them how many the other reader option would print as a code.
    int textLabelCount(int* scannableOtherwise = nullptr) const;
    void bar_ButtonClick(const QString& key);
    void excelMenu_Click(const QString& key);
    void cmdBarBul_ButtonClick(const QString& key);
    void toolKitapTurIsaret_ButtonClick(const QString& key);
    virtual void btnEkle_Click() = 0;
    virtual void btnCikar_Click();
    void liste_MouseDown(int row, int column);
    virtual void liste_DblClick(int row, int column);
    virtual bool liste_KeyDown(int key);
    void cikar(int row);
    void cmbKagitTur_Click();
    void geometryBox_Change(QLineEdit* box);
    void geometryBox_GotFocus(QLineEdit* box);
    void geometryBox_LostFocus(QLineEdit* box);
    void txtEtktMetin_Change();
    void cmdKeyEkle_Click(const QString& key);
    // The window's key table; true when the key was taken.
    bool Form_KeyDown(int key, Qt::KeyboardModifiers modifiers);

    virtual void updatePageInfo();
    virtual void kaydet();
    virtual void ayarYukle();
    void ExcelYaz(bool tumu);
    void SepetYukle() override;
    void listeyeEkle(const QString& eklenecek) override;

    // The sheet the preview would print now: the marked rows' labels, or the sample.
    std::shared_ptr<LabelSheet> buildSheet(bool sample) const;
    SheetGeometry currentGeometry() const;
    bool busy() const { return m_busy; }
    bool settingsLoaded() const { return m_settingsLoaded; }

    // FinderTarget
    QString finderText(FinderBox box) const override;
    void setFinderText(FinderBox box, const QString& text) override;

protected:
    LabelWindow(LabelKind kind, QWidget* parent);
    // A window whose list has a layout of its own (the member layout's columns first).
    LabelWindow(LabelKind kind, WorkListLayout layout, QWidget* parent);
    void buildLayout(QWidget* entryArea, QWidget* designExtras);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Enter in the number box runs the add action; true when the key was taken.
    bool numberBoxEnter(QObject* watched, const QKeyEvent* key);
    // Whether the Enter being handled in the number box ends a scanner's run; asked once by
    // the add action, which then reads the scan's code (scannedCode).
    bool takeScanEnter() { return std::exchange(m_scanEnter, false); }
    // Whether Del removes from the list wherever the focus is in the window, and not only in
    // the list; a box that holds text keeps Del for editing it.
    virtual bool deleteKeyAnywhere() const { return false; }
    static bool holdsTextToEdit(const QObject* control);
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

    // What the two windows do their own way.
    virtual QString settingsKey() const = 0;
    virtual void openFinder() = 0;
    virtual void openBasketFinder() = 0;
    virtual void loadExtras() {}
    virtual bool windowKey(int key, Qt::KeyboardModifiers modifiers) = 0;
    // Adds one typed or scanned number (true when a row was added or merged).
    virtual bool addNumber(const QString& eklenecek) = 0;
    // Adds one record that a road already holds.
    virtual bool addRecord(qint64 id) = 0;
    // The basket's record ids, and the progress text of one of them.
    virtual std::optional<QList<qint64>> basketIds() const = 0;
    virtual QString basketProgress(qint64 id) const = 0;
    virtual bool copiesMissing() const; // the typed copies refuse every add
    virtual void writeExport(class SpreadsheetWriter& sheet, int sheetRow, int listRow, bool* ok) const = 0;
    virtual void writeExportHeader(SpreadsheetWriter& sheet, bool* ok) const = 0;
    virtual QString exportTitle() const = 0;
    virtual LabelFields fieldsOf(int row) const = 0;

    int typedCopies() const;
    void refusal(const QString& text, QWidget* focus = nullptr);
    // Refuses a typed text with `text`, leaving it in the number box chosen whole: the
    // librarian sees what was refused, and the next scan takes its place instead of running
    // on after it.
    void refusalOfTyped(const QString& text);
    // Starts and ends a long run: the progress frame shows and only Esc acts.
    bool beginRun(int maximum);
    void runStep(int done, int maximum, const QString& info, bool percentOfList = true);
    void endRun();
    void appendRecordRow(qint64 id, const QStringList& cells, int copies, int rowData, const QString& number = {});
    // The EAN-13 a label of the stored number carries; nothing when no code reads back to it.
    std::optional<QString> barcodeOf(const QString& stored) const;
    // Column 1 of an export row: the barcode of the row's number, or the number itself when none reads back to it.
    QString exportedNumber(int listRow) const;
    void runRange();
    // Hands the list's sheet (or the sample sheet) to the preview, unless no label fits.
    virtual void showSheet(bool sample);
    // Tells, before a print run, how many labels carry text and which option makes them scannable.
    void tellTextLabels();
    // Whether the pieces carry codes at all (a card prints its code only on its back).
    virtual bool printsCodes() const { return true; }
    // "etikette" or "kartta": what one printed piece is called in that note.
    virtual QString printedPieceWord() const;
    // The refusal of a preview when no marked row has anything to print.
    virtual QString nothingToPrintText() const;
    // Tells of a record just added to the list whose printed piece would not name it: at
    // once, or, during a long run, all together when the run ends.
    void noteAdded(const QString& line);
    void tellAddedNotes();
    // The one message that names the records noted while adding.
    virtual QString addedNotesText(const QStringList& lines) const { return lines.join(QStringLiteral("\r\n")); }
    // The records of the marked rows whose pieces carry their number as text, as those notes
    // name them; none where a text label names no record that could be changed.
    virtual QStringList textLabelMembers() const { return {}; }

    const LabelKind m_kind;
    bool m_settingsLoaded = false;
    bool m_stopRequested = false;
    bool m_busy = false;
    qint64 m_finderId = 0; // the record the finder is handing back
    QStringList m_addedNotes; // noted while adding, told after the add or the run
    QList<QLineEdit*> m_geometryBoxes;
    QString m_helpKey;
    QWidget* m_labelDesign = nullptr; // the label design group that buildLayout places

private:
    ScanRun m_scanRun;        // the keys typed into the number box
    bool m_scanEnter = false; // the Enter being handled ends a scanner's run
};

// Messages the label windows share.
QString bookNumberTooLongText();
QString memberNumberTooLongText();
QString ambiguousNumberText();
QString labelDoesNotFitText();
QString copiesRangeText();

} // namespace vk
