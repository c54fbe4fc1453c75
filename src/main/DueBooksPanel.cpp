#include "main/DueBooksPanel.h"
#include "shared/WindowFit.h"
#include "shared/Twips.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>
#include "platform/Clock.h"
#include "shared/Db.h"
#include "shared/Ean13.h"
#include "shared/Format.h"
#include "shared/LiveSettings.h"
#include "shared/Numbers.h"
#include "shared/Session.h"
#include "shared/WindowServices.h"

namespace vk {

namespace {
constexpr int kLeftOut = -14000;
constexpr int kLeftIn = 120;
}

QString DueBooksPanel::dueSql()
{
    return QStringLiteral(
        "SELECT kitap.id AS kitapId, kitap.barkod AS barkod, kitap.adi AS adi, kitap.dolap AS dolap, "
        "kitap.yazari AS yazari, kitap.turu AS turu, kitap.yayinevi AS yayinevi, kodlist.kodnum AS kodnum, "
        "odunc.kodlistId AS kodlistId, "
        "uye.id AS uyeId, uye.sinif AS sinif, uye.numara AS numara, "
        "(ifnull(uye.ad, '') || ' ' || ifnull(uye.soyadi, '')) AS isim "
        "FROM odunc INNER JOIN kodlist ON kodlist.id = odunc.kodlistId "
        "INNER JOIN kitap ON kitap.id = kodlist.kitapId "
        "INNER JOIN uye ON uye.id = odunc.uyeId "
        "WHERE kodlist.odunc <> 0 AND odunc.geldi = 0 AND uye.silindi = 0 AND kitap.silindi = 0 "
        "AND kodlist.silindi = 0 AND odunc.gelecek BETWEEN ? AND ? ORDER BY odunc.id");
}

DueBooksPanel::DueBooksPanel(QWidget* host) : QObject(host)
{
    frmeOdunc = new QGroupBox(QStringLiteral("Bugün Geri Gelecek Kitaplar"), host);
    frmeOdunc->setObjectName(QStringLiteral("frmeOdunc"));
    QFont bold = frmeOdunc->font();
    bold.setBold(true);
    frmeOdunc->setFont(bold);
    frmeOdunc->setAutoFillBackground(true);
    QPalette pal = frmeOdunc->palette();
    pal.setColor(QPalette::Window, QColor(0x8A, 0xAA, 0xBA)); // &H00BAAA8A& (BGR)
    frmeOdunc->setPalette(pal);

    dtOduncKitaplar = new QCalendarWidget(frmeOdunc);
    dtOduncKitaplar->setObjectName(QStringLiteral("dtOduncKitaplar"));
    dtOduncKitaplar->setGeometry(px(120), px(240) + 12, px(2805), px(6600) - 48);
    dtOduncKitaplar->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    dtOduncKitaplar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    QFont small = frmeOdunc->font();
    small.setBold(false);
    dtOduncKitaplar->setFont(small);
    // Wide enough for the Turkish day names over its seven columns; the grid beside it gives
    // up what it takes.
    int dayName = 0;
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        dayName = std::max(dayName, QFontMetrics(small).horizontalAdvance(
                                        dtOduncKitaplar->locale().dayName(day, QLocale::ShortFormat)));
    const int calendarWidth = std::max(px(2805), 7 * (dayName + 8) + 4);
    dtOduncKitaplar->resize(calendarWidth, dtOduncKitaplar->height());
    // "Bugün:" under the calendar: a click goes back to today.
    Label5 = new QLabel(QStringLiteral("Bugün:"), frmeOdunc);
    Label5->setFont(bold);
    Label5->setCursor(Qt::PointingHandCursor);
    Label5->move(px(120), px(6600) - 30);
    Label5->adjustSize();
    Label5->resize(Label5->width(), 18);
    // The calendar's own line of today's date, which the caption stands before.
    lblBugun = new QLabel(frmeOdunc);
    lblBugun->setGeometry(Label5->geometry().right() + 4, px(6600) - 30, calendarWidth - Label5->width() - 4, 18);
    lblBugun->setCursor(Qt::PointingHandCursor);
    lblBugun->installEventFilter(this);
    // A small box in the system window colour, not the panel's own colour.
    QPalette lp = Label5->palette();
    lp.setColor(QPalette::Window, QApplication::palette().color(QPalette::Base));
    Label5->setPalette(lp);
    Label5->setAutoFillBackground(true);
    Label5->installEventFilter(this);

    liste = new QTableWidget(frmeOdunc);
    liste->setObjectName(QStringLiteral("liste"));
    const int widened = calendarWidth - px(2805);
    liste->setGeometry(px(3000) + widened, px(240) + 12, px(10785) - widened, px(6615) - 36);
    liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    liste->verticalHeader()->hide();
    liste->setSelectionMode(QAbstractItemView::SingleSelection);

    cmbKolon = new QComboBox(liste->horizontalHeader());
    cmbKolon->setObjectName(QStringLiteral("cmbKolon"));
    cmbKolon->setEditable(false);
    // Its size follows its items, so the column under it is made wide enough for them.
    cmbKolon->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cmbKolon->setFont(bold);
    QPalette cp = cmbKolon->palette();
    cp.setColor(QPalette::Button, QColor(0x55, 0xA2, 0xF7)); // &H00F7A255&
    cmbKolon->setPalette(cp);

    frmeOduncBilgi = new QFrame(frmeOdunc);
    frmeOduncBilgi->setGeometry(px(3360), px(2520), px(9975), px(1815));
    auto* bl = new QVBoxLayout(frmeOduncBilgi);
    lblOduncBilgi = new QLabel(QStringLiteral("Bu Gün Geri Gelecek Kitap Bulunamadı"), frmeOduncBilgi);
    QFont big = bold;
    big.setPointSize(24);
    lblOduncBilgi->setFont(big);
    lblOduncBilgi->setAlignment(Qt::AlignCenter);
    lblOduncBilgi->setWordWrap(true);
    bl->addWidget(lblOduncBilgi);
    frmeOduncBilgi->hide();

    for (int i = 0; i < 2; ++i) {
        // The arrows the symbol font draws for "u" and "t", as plain characters: no
        // symbol font is installed here, and its letters would show as letters.
        auto* b = new QPushButton(i == 0 ? QStringLiteral("►") : QStringLiteral("◄"), host);
        b->setObjectName(QStringLiteral("btnOduncGoster%1").arg(i));
        QFont arrowFont = b->font();
        arrowFont.setBold(i == 1);
        b->setFont(arrowFont);
        b->setToolTip(i == 0 ? QStringLiteral("Bugün Geri Gelecek Kitaplar [F8]") : QStringLiteral("Kapat[ESC]"));
        b->setGeometry(0, px(4680), px(255), px(4455));
        b->hide();
        connect(b, &QPushButton::clicked, this, [this, i] { btnOduncGoster_Click(i); });
        btnOduncGoster[size_t(i)] = b;
    }

    connect(dtOduncKitaplar, &QCalendarWidget::selectionChanged, this, [this] { dtOduncKitaplar_SelectionChanged(); });
    connect(cmbKolon, qOverload<int>(&QComboBox::activated), this, [this] { cmbKolon_Click(); });
    connect(liste, &QTableWidget::cellPressed, this, [this](int row, int col) { liste_MouseDown(row + 1, col); });

    placeFrame();
    frmeOdunc->hide();
}

void DueBooksPanel::placeFrame()
{
    // 14175 × 6975 twips, cut to the window's height.
    const int top = px(3120);
    const QWidget* host = frmeOdunc->parentWidget();
    const int height = host && host->height() > top + 40 ? std::min(px(6975), host->height() - top) : px(6975);
    frmeOdunc->setGeometry(px(m_left), top, px(14175), height);
}

void DueBooksPanel::prepare()
{
    if (!hasPermission(2)) {
        btnOduncGoster[0]->hide();
        btnOduncGoster[1]->hide();
        return;
    }
    grid();
    lblBugun->setText(displayDate(Clock::today()));
    const QSignalBlocker block(dtOduncKitaplar);
    dtOduncKitaplar->setSelectedDate(Clock::today());
    m_left = kLeftOut;
    placeFrame();
    btnOduncGoster[0]->show();
}

void DueBooksPanel::grid()
{
    liste->clear();
    liste->setColumnCount(10);
    liste->setRowCount(0);
    liste->setHorizontalHeaderLabels({QString(), QStringLiteral("Barkod"), QStringLiteral("Sıra No"),
                                      QStringLiteral("Adı"), QStringLiteral("Bulunduğu Dolap"),
                                      QStringLiteral("Yazarı"), QStringLiteral("Türü"), QStringLiteral("Yayınevi"),
                                      QStringLiteral("Ödünç Alan Üye"), QStringLiteral("Geri Al")});
    widthTwips = {0, 1500, 1200, 3000, 2000, 0, 0, 0, 2000, 900};
    applyWidths();
    liste->horizontalHeader()->setMinimumHeight(cmbKolon->sizeHint().height() + 1);
    {
        const QSignalBlocker block(cmbKolon);
        cmbKolon->clear();
        cmbKolon->addItems({QStringLiteral("Bulunduğu Dolap"), QStringLiteral("Yazarı"), QStringLiteral("Türü"),
                            QStringLiteral("Yayınevi")});
        cmbKolon->setCurrentIndex(0);
    }
    cmbKolon_Click();
}

void DueBooksPanel::applyWidths()
{
    // What each column shows whole at least: the book number, the copy number, the link.
    static const std::array<QString, 10> typicalValues = {QString(), typical::bookNumber, typical::copyNumber,
                                                          QString(), QString(), QString(), QString(), QString(),
                                                          QString(), QStringLiteral("Geri Al")};
    for (int c = 0; c < 10; ++c) {
        liste->setColumnHidden(c, widthTwips[size_t(c)] == 0);
        if (widthTwips[size_t(c)] <= 0) continue;
        const QTableWidgetItem* header = liste->horizontalHeaderItem(c);
        int width = fitColumnWidth(liste, widthTwips[size_t(c)], header ? header->text() : QString(),
                                   typicalValues[size_t(c)]);
        // The chosen book column lies under the chooser, which must show its item whole.
        if (c >= 4 && c <= 7) width = std::max(width, cmbKolon->sizeHint().width() + 1);
        liste->setColumnWidth(c, width);
    }
    // The title column gives up what the others took, so the panel's grid does not scroll sideways.
    keepColumnsInView(liste, 3);
    // The chooser stands over the header of the chosen column, where the shelf column stands.
    int left = 0;
    for (int c : {1, 2, 3}) left += liste->columnWidth(c);
    int chosen = 4;
    while (chosen < 7 && widthTwips[size_t(chosen)] == 0) ++chosen;
    cmbKolon->setGeometry(left + 1, 0, liste->columnWidth(chosen) - 1, cmbKolon->sizeHint().height());
}

void DueBooksPanel::cmbKolon_Click()
{
    for (int c = 4; c <= 7; ++c) widthTwips[size_t(c)] = 0;
    const int chosen = std::max(0, cmbKolon->currentIndex());
    widthTwips[size_t(4 + chosen)] = 2000;
    // Columns 4 to 7 lie side by side and only the chosen one has a width, so it
    // stands where the shelf column stands, under the chooser.
    applyWidths();
}

void DueBooksPanel::oduncdoldur()
{
    const QDate day = dtOduncKitaplar->selectedDate();
    const QVariantList range{dbDateTime(QDateTime(day, QTime(0, 0))), dbDateTime(QDateTime(day, QTime(23, 59)))};
    // A failing statement leaves the grid empty with its notice; the program goes on.
    runQuery(dueSql(), false, range);
    liste->setRowCount(0);
    if (queryRecordset.count() == 0) {
        frmeOduncBilgi->show();
        frmeOduncBilgi->raise();
    } else {
        frmeOduncBilgi->hide();
        for (queryRecordset.moveFirst(); !queryRecordset.eof(); queryRecordset.moveNext()) listedoldur(queryRecordset);
    }
    closeQuery(1);
}

void DueBooksPanel::listedoldur(const ResultSet& rs)
{
    const int row = liste->rowCount();
    liste->insertRow(row);
    const char* const fields[9] = {"uyeId", "barkod", "kodnum", "adi", "dolap", "yazari", "turu", "yayinevi", "isim"};
    for (int c = 0; c < 9; ++c) liste->setItem(row, c, new QTableWidgetItem(rs.text(QString::fromLatin1(fields[c]))));
    auto* link = new QTableWidgetItem(QStringLiteral("Geri Al"));
    QFont f = liste->font();
    f.setUnderline(true);
    link->setFont(f);
    link->setForeground(QApplication::palette().color(QPalette::Highlight));
    // The copy of the row goes to the desk as itself, never as its title's number read anew.
    link->setData(Qt::UserRole, rs.integer(QStringLiteral("kodlistId")));
    liste->setItem(row, 9, link);
    liste->setCurrentCell(row, 9);
}

void DueBooksPanel::gosterGecikme(bool gizle)
{
    m_sliding = true;
    QApplication::processEvents();
    for (int i = 0; i < 40; ++i) {
        m_left += gizle ? -353 : 353;
        placeFrame();
        if (slidePauseMs > 0) QThread::msleep(ulong(slidePauseMs));
        QApplication::processEvents();
    }
    frmeOdunc->setVisible(!gizle);
    if (!gizle) frmeOdunc->raise();
    m_sliding = false;
}

void DueBooksPanel::btnOduncGoster_Click(int index)
{
    // A slide runs to its end; a second click or Esc meanwhile would send the panel a
    // second width out of view (or into the window) and leave it lost there.
    if (m_sliding) return;
    if (index == 0) {
        frmeOdunc->show();
        gosterGecikme(false);
        btnOduncGoster[0]->hide();
        btnOduncGoster[1]->show();
        btnOduncGoster[1]->raise();
        if (dtOduncKitaplar->selectedDate() == Clock::today()) oduncdoldur();
    } else {
        gosterGecikme(true);
        btnOduncGoster[1]->hide();
        btnOduncGoster[0]->show();
    }
}

void DueBooksPanel::dtOduncKitaplar_SelectionChanged() { oduncdoldur(); }

void DueBooksPanel::Label5_Click() { dtOduncKitaplar->setSelectedDate(Clock::today()); }

void DueBooksPanel::liste_MouseDown(int row, int col)
{
    if (row < 1 || col != 9 || row > liste->rowCount()) return;
    if (!hasPermission(2)) return;
    const QTableWidgetItem* link = liste->item(row - 1, 9);
    const qint64 copy = link ? link->data(Qt::UserRole).toLongLong() : 0;
    if (copy <= 0) return;
    // The desk opens on that very copy (its title shown, its return armed while it is out),
    // not on whatever its title's stored number reads as there.
    WindowRequest desk(QStringLiteral("frmOdunc"), WindowMode::Modal);
    desk.set(QStringLiteral("kodlistId"), copy).set(QStringLiteral("tabOdunc"), 0);
    if (windowServices().open(desk) && deskClosed) deskClosed();
}

bool DueBooksPanel::shown() const { return !btnOduncGoster[1]->isHidden(); }

int DueBooksPanel::dataRows() const { return liste->rowCount(); }

bool DueBooksPanel::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == Label5 || watched == lblBugun) && event->type() == QEvent::MouseButtonPress) Label5_Click();
    return QObject::eventFilter(watched, event);
}

} // namespace vk
