#pragma once
#include <QObject>
#include <array>
#include <functional>

class QCalendarWidget;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;

namespace vk {

class ResultSet;

// The panel of the books due back on a chosen day ("Bugün Geri Gelecek Kitaplar"):
// a calendar, the grid of the copies out on loan and due that day with their
// borrowers, a chooser of the book column shown, and a "Geri Al" link per row that
// opens the loan desk searched on that copy. It slides in from the left edge.
class DueBooksPanel : public QObject {
    Q_OBJECT
public:
    // `host` is the main window's central area that the panel slides over.
    explicit DueBooksPanel(QWidget* host);

    QGroupBox* frmeOdunc = nullptr;
    std::array<QPushButton*, 2> btnOduncGoster{};   // 0 brings the panel in, 1 takes it out
    QCalendarWidget* dtOduncKitaplar = nullptr;
    QLabel* Label5 = nullptr;                      // "Bugün:"
    QLabel* lblBugun = nullptr;                    // today's date beside it
    QTableWidget* liste = nullptr;
    QComboBox* cmbKolon = nullptr;
    QFrame* frmeOduncBilgi = nullptr;              // "Bu Gün Geri Gelecek Kitap Bulunamadı"
    QLabel* lblOduncBilgi = nullptr;

    // Column widths in twips (0 = hidden), as laid out by grid and the chooser.
    std::array<int, 10> widthTwips{};
    int leftTwips() const { return m_left; }
    int slidePauseMs = 5;

    // The start-up preparation: only for librarians who may take books back.
    void prepare();
    // Lays out the grid and the column chooser.
    void grid();
    // Refills the grid for the calendar's date.
    void oduncdoldur();
    // Appends one row from the result's current record.
    void listedoldur(const ResultSet& rs);
    // Slides the panel out (true) or in (false).
    void gosterGecikme(bool gizle);

    void btnOduncGoster_Click(int index);
    void dtOduncKitaplar_SelectionChanged();
    void Label5_Click();
    void cmbKolon_Click();
    // A mouse press on the grid that leaves the current cell at (row, col); row 0 is
    // the header row, data rows start at 1.
    void liste_MouseDown(int row, int col);
    // Runs once the desk a "Geri Al" opened has closed (the main window shows what it wrote).
    std::function<void()> deskClosed;

    // True while the panel is in view; sliding() while it moves.
    bool shown() const;
    bool sliding() const { return m_sliding; }
    // Rows of the grid without the header.
    int dataRows() const;

    // The due statement's range for a day (bound parameters: from 00:00 to 23:59).
    static QString dueSql();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyWidths();
    void placeFrame();
    int m_left = -14000;
    bool m_sliding = false;
};

} // namespace vk
