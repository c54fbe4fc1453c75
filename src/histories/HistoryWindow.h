#pragma once
#include <QDialog>
#include <array>
#include "shared/ScanRun.h"
#include "histories/HistoryQueries.h"
#include "shared/ExcelExport.h"
#include "shared/FinderTarget.h"
#include "shared/PrintPreview.h"
#include "shared/ResultModel.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimer;
class QToolBar;
class QToolButton;

namespace vk {

class PeriodFilter;

// What the book and the member loan histories share: the number box, the sort
// choice, the lend-date period, the automatic listing, the grid with its count
// line, the blinking error line, printing, the Excel export and the opening
// protocol (the opener named by frmName is shown again when the window closes).
// Read-only: nothing is written but the "Auto List" setting.
class HistoryWindow : public QDialog, public FinderTarget {
    Q_OBJECT
public:
    // The opener shown again on closing ("frmMain", or the window that asked).
    QString frmName;
    bool stopRequested = false;
    bool isLoaded = false;

    QToolBar* toolform;
    QAction* tbYazdir;
    QAction* tbExcel;
    QAction* tbKapat;
    QGroupBox* Frame2;          // "Arama Kriterleri"
    QLabel* lblKayit1;
    QLineEdit* txtAra;
    QGroupBox* Frame6;          // "Sıralama Türü"
    QComboBox* cmbAlan;
    std::array<QRadioButton*, 2> optOlcut{};
    QToolButton* cmdBarBul1;    // the record finder key
    QPushButton* btnGoster;
    QCheckBox* chkotoList;
    PeriodFilter* tarih;        // the frames "Veriliş Tarihine Göre Zaman Belirle" and "Zaman Aralığı"
    QLabel* lblGridCaption;     // the grid's caption: printed and exported as the title
    QTableView* gridListe;
    ResultModel* adoAra;
    QGroupBox* Frame1;          // "Bilgi"
    QLabel* lblBilgi;
    QWidget* velmoraErr;
    QLabel* velmoraErrlblHatamsg;
    QTimer* velmoraErrTimer;
    ExportProgressFrame* frameBar;

    // Resets the controls as a new opening does; `pickers` are the first and last day
    // of the period to start from (the working period when invalid).
    void Form_Load(const QDate& from = {}, const QDate& to = {});
    void btnGoster_Click() override;
    void hataac(const QString& hatamsg);
    void hatakapat();
    void enableDrm(bool aktif);
    void toolform_ButtonClick(const QString& key);
    void gridListe_HeadClick(int column);
    void chkotoList_Click();
    void cmdBarBul_Click();
    // Exports the list; the written file's path, empty when none was written.
    QString ExcelYaz();
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

    bool exporting() const;
    int rowCount() const;
    QString cellText(int row, int column) const;
    // The sort entry chosen and the direction.
    int sortEntry() const;
    bool ascending() const;
    HistoryPeriod period() const;

    // Lists the history of the record with this id, handed over as itself (an opener's
    // record, the finder's pick): the box shows its number, and a listing of that unchanged
    // box lists this record again.
    void showRecord(qint64 id);
    // The record shown (0 before any).
    qint64 shownRecordId() const { return shownId; }

    // FinderTarget
    QString finderText(FinderBox box) const override;
    void setFinderText(FinderBox box, const QString& text) override;
    bool finderPicked(const FinderPick& pick) override;

    // What tells the two histories apart.
    struct Kind {
        QString windowTitle;         // "Velmora Kütüphane V.1 [Kitap İnceleme]"
        QString numberCaption;       // "Barkod"
        QString finderCaption;       // "Kitap Bul...[F3]      "
        QString listCaption;         // "Göster [F5]"
        QString autoCaption;         // "Otomatik Göster"
        QString gridCaption;         // "Kitap Künyesi"
        QString emptyNumber;         // "Kitabın Barkod Numarasını Giriniz"
        QString countSuffix;         // " defa okundu"
        QString nameField;           // the result column the grid caption names ("adi")
        QString helpKey;
        QString reportKind;
        quint8 finderKind = 1, finderTarget = 3;
        int firstShown = 3;          // the first visible grid column
        bool allKind = false;        // the period offers "Tüm Kayıtları"
        int widthTwips = 0, heightTwips = 0;
        QList<double> excelWidths;   // from column A
        bool excelNumberAsText = false; // column B with the text format
    };
protected:
    explicit HistoryWindow(const Kind& kind, QWidget* parent = nullptr);

    // The number typed brought to its stored form, or nothing when it cannot be one.
    virtual std::optional<QString> storedNumber(const QString& typed) const = 0;
    virtual HistoryRecord lookUp(const QString& number) const = 0;
    virtual HistoryRecord lookUpId(qint64 id) const = 0;
    // The record a typed or scanned number in the box names; false when the listing stops
    // (the librarian cancelled a question, or the library could not answer). Without an
    // override: the stored form of the number, written back into the box, looked up.
    virtual bool resolveNumber(const QString& typed, bool scanned, HistoryRecord& record);
    virtual void notFound() = 0;
    // Keeps the identity of the record found (the public values, the photo); an empty
    // record (id 0) when nothing is shown.
    virtual void found(const HistoryRecord& record) = 0;
    virtual ResultSet history(qint64 id) const = 0;
    virtual QList<ResultModel::Column> gridColumns() const = 0;
    virtual QList<HistorySort> sorts() const = 0;
    virtual void addIdentity(ReportRequest& request) const = 0;
    // The caption the grid takes for the record shown ("Kitap Künyesi: " + title).
    virtual QString recordCaption(const QString& name) const = 0;

    // Holds extra controls at the right of the search frame.
    QHBoxLayout* searchRow;
    qint64 shownId = 0;
    const Kind m_kind;

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Looks the number in the box up and lists its history.
    void showHistory(bool scanned);
    void showNothingFound();
    void showFound(const HistoryRecord& record);
    // The grid's caption for the record shown, a deleted record marked as such.
    QString shownCaption(const QString& name) const;
    void layoutHistoryGrid(const ResultSet& rs);
    void listIfAuto();
    void periodChanged();
    void print();
    QList<QStringList> shownRows() const;

    bool m_loaded = false;
    bool m_quiet = false;
    bool m_listingByItself = false; // automatic listing after a change of period or sort
    int m_lastHeader = -1;
    // The box text that names the record shown (shownId): a listing of that text lists
    // that record, never what the text would read as anew.
    QString m_shownText;
    bool m_shownDeleted = false; // the record shown is a deleted one
    ScanRun m_scanRun;          // the keys typed into the number box
    bool m_scanEnter = false;   // the Enter being handled ends a scanner's run
};

} // namespace vk
