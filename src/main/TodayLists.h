#pragma once
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QString>
#include <array>
#include <functional>
#include "shared/PrintPreview.h"

class QLabel;
class QTableView;
class QToolBar;
class QAction;
class QWidget;

namespace vk {

class ResultModel;

// Today's circulation on the three list pages of the sliding panel: the copies lent
// today (page 1), the members who borrowed today (page 2) and the copies taken back
// today (page 3), each page with its tool bar (print, refresh, close; on page 3 the
// undo of a return). One loan is one row: each list follows the loan rows.
class TodayLists : public QObject {
    Q_OBJECT
public:
    explicit TodayLists(QObject* parent = nullptr);
    ~TodayLists() override;

    // The three pages, built here and placed by the main window on tab1's pages 1..3.
    std::array<QWidget*, 3> page{};
    std::array<QToolBar*, 3> toolform{};
    std::array<QTableView*, 2> gridKitaplar{};   // 0: lent today, 1: taken back today
    QTableView* gridAlanlar = nullptr;           // today's borrowers
    std::array<QLabel*, 3> gridCaption{};        // captions of gridKitaplar(0), gridKitaplar(1), gridAlanlar
    std::array<QLabel*, 2> lblInfo{};            // count lines of pages 1 and 2

    // The data of the three grids.
    ResultModel* adoOdunc = nullptr;
    ResultModel* adoAlinan = nullptr;
    ResultModel* adoUyeler = nullptr;

    // The first fill, once after the login: the day of the lists is fixed here.
    void Listeler();
    // Runs the three statements again (same day) and lays the grids out again.
    void yenile();
    void setupTodayBookGrid(int index);
    void setupTodayMemberGrid();
    // A key of a page's tool bar: "yazdir", "yenile", "kapat", "iptal".
    void toolform_ButtonClick(int index, const QString& key);
    QAction* toolButton(int index, const QString& key) const;

    // Shows or hides the print keys and the undo key (the gating after the login).
    void setPrintVisible(bool visible);
    void setUndoVisible(bool visible);

    // The report of a page's list as the print preview receives it.
    ReportRequest report(int index) const;

    QDate listDate() const { return m_date; }
    // The row of the taken-back list that the undo works on.
    int currentAlinanRow() const;

    // Slides the panel out ("kapat"); the main window connects its btnGizle_Click.
    std::function<void()> onKapat;

    // The statements of the three lists for a day (bound parameters: the day and the next day).
    static QString lentTodaySql();
    static QString returnedTodaySql();
    static QString borrowersTodaySql();

private:
    void runLists();
    void counts();
    void refreshReturned();
    QDate m_date;
    bool m_bound = false;
    std::array<QPointer<QWidget>, 3> m_pages; // deleted here while no tab widget owns them
};

} // namespace vk
