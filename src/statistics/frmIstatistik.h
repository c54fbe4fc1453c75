#pragma once
#include <QDialog>
#include <array>
#include "statistics/StatisticsQueries.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QTabWidget;
class QTableWidget;
class QToolBar;

namespace vk {

class ExportProgressFrame;
class PeriodFilter;
class SpreadsheetWriter;

// The statistics window: the summary of a period, the book counts by type, author,
// shelf or publisher, the member counts by class, and the reading of a year by month
// and class; prints the first three tabs and exports any tab. Reads only.
class frmIstatistik : public QDialog {
    Q_OBJECT
public:
    explicit frmIstatistik(QWidget* parent = nullptr);

    void Form_Load();
    void gridYap();       // the summary, then the yearly tables emptied
    void gridyilYap();    // the yearly tables back to their empty layout
    void cmbYil_Click();  // the yearly tables of the chosen year
    void bookCountsByField();
    void memberCountsByClass();
    void btnRefresh_Click();
    void toolAyarKaydet_ButtonClick(const QString& key);
    void toolKitapTurIsaret_ButtonClick(int list, const QString& key);
    void gridKitapInfo_DblClick();
    void tabMain_Click(int tab);
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    // Exports the shown tab; the written file's path, empty when none was written.
    QString ExcelYaz();

    // The types ticked in a list, or none when every type or no type is ticked.
    QStringList turSql(int list) const;
    StatPeriod period() const;
    bool busy() const;

    PeriodFilter* period_;
    QToolBar* toolAyarKaydet;
    QAction* actYazdir;
    QAction* actExcel;
    QLabel* Label7;
    QComboBox* cmbYil;
    QTabWidget* tabMain;
    QTableWidget* gridKitapInfo;
    std::array<QListWidget*, 2> lstKitapTur{};
    QComboBox* cmbKitap;
    QTableWidget* gridKitap;
    QComboBox* cmbUye;
    QTableWidget* gridUye;
    std::array<QGroupBox*, 2> Frame3{};
    std::array<QTableWidget*, 2> gridYilSayi{};
    QLabel* Label4;
    ExportProgressFrame* frameBar;
    bool stopRequested = false;

    CountList bookCounts;   // what gridKitap shows
    CountList memberCounts; // what gridUye shows

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setBusy(bool on);
    void fillCountGrid(QTableWidget* grid, const CountList& list);
    bool exportSummary(SpreadsheetWriter& sheet);
    bool exportCounts(SpreadsheetWriter& sheet, const CountList& list);
    bool exportYear(SpreadsheetWriter& sheet);
    // One written row: the progress bar, its percentage and a chance for the stop key.
    void progressStep(int done, int total, bool rounded, bool blank);
};

} // namespace vk
