#pragma once
#include <QDialog>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include "import/ImportRun.h"
#include "platform/SpreadsheetReader.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTabWidget;
class QTimer;
class QToolBar;

namespace vk {

// The four-step frame that the book and the member import wizards share: choose a
// workbook and a sheet, map the fields to columns and preview the first rows, set
// the options, then test or run the import and see the rows that failed.
class ExcelImportWizard : public QDialog {
    Q_OBJECT
public:
    // What a wizard adds to the frame.
    struct Texts {
        QString caption;        // the window's caption
        QString pageKey;        // help page and window name
        QString openErrorCode;  // "ExcelK001" / "ExcelU001"
        QString writeErrorCode; // "ExcelKitapYaz001" / "ExcelUyeYaz001"
        QString failedTitle;    // "Kaydedilemeyen Kitaplar"
        QString keyCaption;     // "Okunan Kitap Barkodu"
        QString nameCaption;    // "Okunan Kitap Adı "
        QString barcodeCaption; // the reader option's box
        QString barcodeHint;
        QStringList yesNoFields; // listed in the "Uyarı" frame of step 1
        QString sizeExample;     // the two lines of the size example on step 3
        QString sizeExample2;
        // The sheet list is emptied before a workbook is opened, so a workbook that
        // fails to open leaves nothing to import (the member wizard).
        bool failedOpenLeavesNoSheet = false;
    };

    ExcelImportWizard(const Texts& texts, QList<ImportField> fields, QWidget* parent = nullptr);
    ~ExcelImportWizard() override;

    // Public state, kept after the window closes.
    bool stopRequested = false;
    bool testRun = false;

    // Controls, by their names.
    QTabWidget* tabAdim = nullptr;
    QPushButton* cmdGozat = nullptr;
    QLineEdit* lblPath = nullptr;
    QGroupBox* frameCk = nullptr;
    QComboBox* cmbKitapSec = nullptr;
    QLabel* lblBekle = nullptr;
    QProgressBar* pbarOku = nullptr; // how far the workbook is read
    QTimer* Timer1 = nullptr;        // blinks lblBekle while a workbook is read
    std::array<QPushButton*, 3> btnAdim{};
    std::array<QPushButton*, 4> btnOnceki{}; // 1..3 used
    QComboBox* cmbSatirNo = nullptr;
    QCheckBox* chkIlkSatir = nullptr;
    QList<QLabel*> lblAlanAdi;
    QList<QComboBox*> cmbSutunAdi;
    QList<QPushButton*> btnDoldur;
    QPushButton* btnOnizleme = nullptr;
    std::array<QTableWidget*, 2> liste{}; // 0 failed rows, 1 preview
    QLabel* lblInfo1 = nullptr;
    QCheckBox* chkBarkod = nullptr;
    QLabel* lblSonYedek = nullptr;
    QPushButton* btnYedekle = nullptr;
    QList<QRadioButton*> optBarkod;
    QCheckBox* chkHata = nullptr;
    QComboBox* cmbBuyukKucuk = nullptr;
    QCheckBox* chkOnay = nullptr;
    QGroupBox* frameBilgi = nullptr;
    std::array<QLabel*, 5> lblBilgi{};
    QLabel* lblOkunuyor = nullptr;
    QPushButton* btnGizle = nullptr;
    QToolBar* cmdBarBul1 = nullptr; // status tool bar
    QToolBar* cmdBarBul0 = nullptr; // list tool bar
    QAction* barBaslat = nullptr;
    QAction* barSina = nullptr;
    QAction* barDurdur = nullptr;
    QAction* barListeExcel = nullptr;
    QAction* barDurum = nullptr;
    QToolBar* toolform = nullptr;
    QAction* toolExcel = nullptr;
    QAction* toolKapat = nullptr;

    // Procedures.
    void baslangicAyarlari();
    void grid(int index, int satir);
    bool alanKontrol(bool mesajver);
    void kitapYukle();
    void cmbKitapSec_Click();
    void btnAdim_Click(int index);
    void btnOnceki_Click(int index);
    void btnDoldur_Click(int index);
    void btnOnizleme_Click();
    void btnYedekle_Click();
    void chkOnay_Click();
    void btnGizle_Click();
    void cmdBarBul_ButtonClick(int bar, const QString& key);
    void toolform_ButtonClick(const QString& key);
    void liste_DblClick(int index);
    bool ExcelYaz(bool griddenYaz);
    // Writes the failed list (true) or the empty template (false) to the workbook `path`;
    // a workbook that cannot be written is told with its file and the cause.
    bool writeWorkbook(bool griddenYaz, const QString& path);
    // What the librarian is told when a run could not go on past a row.
    static QString haltText(const ImportOutcome& out, bool testRun);
    // The window's key table; true when the key was taken.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    bool running() const { return m_running; }
    // A workbook or a sheet is being read (off the window's thread).
    bool reading() const { return m_reading; }
    // The last run's result (tests).
    const ImportOutcome& lastOutcome() const { return m_outcome; }
    // The workbook being read (tests).
    const WorkbookReader* workbook() const { return m_reader.get(); }
    // The column chosen for each field (1 = A).
    ImportLayout layout() const;

protected:
    // The importer of one run, with the options as the window shows them.
    virtual std::unique_ptr<RowImporter> makeImporter() = 0;
    // How a failed row shows a cell of field n (0-based) in the failed list.
    QString failedCellText(int field, const QString& cell) const;

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    Texts m_texts;
    QList<ImportField> m_fields;

private:
    void build();
    void excelOku();
    void resetle();
    void showStatusKeys(bool idle);
    // Runs `work` on a thread of its own while the window answers, with the bar
    // following its progress; false when the window was closed meanwhile, which
    // stops the work (its result is then of no use).
    bool readInBackground(const std::function<void(const WorkbookReader::Progress&)>& work);
    int currentStep() const;
    QWidget* stepPage(int index) const;

    std::unique_ptr<WorkbookReader> m_reader;
    std::unique_ptr<RowImporter> m_importer;
    ImportOutcome m_outcome;
    bool m_running = false;
    bool m_reading = false;
    bool m_closeAfterRead = false;
    std::atomic<bool> m_stopReading{false};
};

} // namespace vk
