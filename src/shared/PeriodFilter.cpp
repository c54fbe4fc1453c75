/*
 * Turns the chosen range kind and the date pickers into periodStart, periodEnd and the two caption
 * labels. User actions on the combo, the pickers and the check box, like the calls setKind and
 * tektrh_Click, run through zamanAyarla, which reads the pickers, sets their visibility and
 * finishes with periodChanged. setPickers and setMonthYear only move dates, with m_quiet holding
 * back the recalculation, so a caller loading a window sets them first and then calls setKind.
 */
#include "shared/PeriodFilter.h"
#include "platform/Clock.h"
#include "shared/Format.h"
#include "shared/LiveSettings.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

namespace vk {

PeriodFilter::PeriodFilter(QWidget* parent) : QWidget(parent)
{
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    fraOlcut = new QGroupBox(QStringLiteral("Ölçüt Belirleme"), this);
    auto* olcut = new QGridLayout(fraOlcut);
    olcut->addWidget(new QLabel(QStringLiteral("Göster"), fraOlcut), 0, 0);
    cmbsinirtur = new QComboBox(fraOlcut);
    cmbsinirtur->addItems({QStringLiteral("Bugünkü Kayıtları"), QStringLiteral("Bu Haftaki Kayıtları"),
                           QStringLiteral("Bu Ayki Kayıtları"), QStringLiteral("Bu Yılki Kayıtları"),
                           QStringLiteral("Bu Dönem Kayıtları"), QStringLiteral("Tüm Kayıtları")});
    // No kind is chosen at the start: periodKind() returns -1 and limits() is false until the user
    // or setKind picks one.
    cmbsinirtur->setCurrentIndex(-1);
    m_spanText = QStringLiteral("Bu Dönem  Kayıtları");
    olcut->addWidget(cmbsinirtur, 0, 1, 1, 2);

    auto makePicker = [&](QWidget* owner) {
        auto* p = new QDateEdit(owner);
        p->setLocale(turkish);
        p->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        p->setCalendarPopup(true);
        return p;
    };
    alt = makePicker(fraOlcut);
    ay_yil = makePicker(fraOlcut);
    ay_yil->setDisplayFormat(QStringLiteral("MMMM"));
    ust = makePicker(fraOlcut);
    tektrh = new QCheckBox(fraOlcut);
    tektrh->setToolTip(QStringLiteral("Tarih aralığı belirtebilmeniz içi burayı işaretlemelisiniz"));
    tektrh->setChecked(true);
    tektrh->setEnabled(false);
    olcut->addWidget(alt, 1, 0, 1, 2);
    olcut->addWidget(ay_yil, 1, 0, 1, 2); // the month/year picker sits where the day picker is
    olcut->addWidget(tektrh, 1, 2);
    olcut->addWidget(ust, 1, 3);
    row->addWidget(fraOlcut);

    fraZaman = new QGroupBox(QStringLiteral("Zaman Aralığı"), this);
    auto* zaman = new QVBoxLayout(fraZaman);
    Label2 = new QLabel(fraZaman);
    Label3 = new QLabel(fraZaman);
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    Label3->setFont(bold);
    zaman->addWidget(Label2);
    zaman->addWidget(Label3);
    row->addWidget(fraZaman, 1);

    const QDate today = Clock::today();
    m_quiet = true;
    alt->setDate(today);
    ust->setDate(today);
    ay_yil->setDate(today);
    m_quiet = false;
    alt->hide();
    ust->hide();
    tektrh->hide();
    ay_yil->hide();

    // activated fires on user choices only, so setKind can move the combo without computing the
    // period twice.
    connect(cmbsinirtur, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (i == Today && todayFromClock) setPickers(Clock::today(), QDate());
        zamanAyarla(i);
    });
    // setDate emits dateChanged, so without the m_quiet check zamanAyarla would be entered again
    // while it moves the pickers to the working period.
    auto pickerChanged = [this]() {
        if (!m_quiet) zamanAyarla(cmbsinirtur->currentIndex());
    };
    connect(alt, &QDateEdit::dateChanged, this, pickerChanged);
    connect(ust, &QDateEdit::dateChanged, this, pickerChanged);
    connect(ay_yil, &QDateEdit::dateChanged, this, pickerChanged);
    // clicked, unlike toggled, is not emitted by the setChecked call inside tektrh_Click, so the
    // handler runs once.
    connect(tektrh, &QCheckBox::clicked, this, [this](bool on) { tektrh_Click(on); });
}

QString PeriodFilter::longDate(const QDate& d)
{
    return d.toString(QStringLiteral("dd")) + QLatin1Char(' ') + turkishMonthName(d.month()) + QLatin1Char(' ') +
           QString::number(d.year()) + QLatin1Char(' ') + turkishDayName(d);
}

int PeriodFilter::periodKind() const { return cmbsinirtur->currentIndex(); }

void PeriodFilter::setKind(int kind)
{
    cmbsinirtur->setCurrentIndex(kind);
    zamanAyarla(kind);
}

void PeriodFilter::setPickers(const QDate& from, const QDate& to)
{
    m_quiet = true;
    if (from.isValid()) alt->setDate(from);
    if (to.isValid()) ust->setDate(to);
    m_quiet = false;
}

void PeriodFilter::setMonthYear(const QDate& date)
{
    m_quiet = true;
    ay_yil->setDate(date);
    m_quiet = false;
}

// Call this once, as each call appends another item. The new meaning of kind 5 moves "everything"
// to index 6, which isAll() follows through m_workPeriodKind.
void PeriodFilter::useWorkPeriodKind()
{
    m_workPeriodKind = true;
    m_spanText = QStringLiteral("Tarih Aralığındaki Kayıtlar");
    cmbsinirtur->setItemText(4, m_spanText);
    cmbsinirtur->setItemText(5, QStringLiteral("Bu Dönemki Kayıtları"));
    cmbsinirtur->addItem(QStringLiteral("Tüm Kayıtları"));
}

void PeriodFilter::useReportKinds()
{
    m_spanText = QStringLiteral("Bu Dönem Kayıtları");
    cmbsinirtur->setItemText(4, m_spanText);
    cmbsinirtur->setItemText(5, QStringLiteral("Tüm Kayıtlar"));
}

// The box must be set before zamanAyarla runs, because that reads isChecked() to choose between a
// span and the single day in alt. Kind 4 is computed whatever the combo holds.
void PeriodFilter::tektrh_Click(bool ticked)
{
    tektrh->setChecked(ticked);
    ust->setEnabled(ticked);
    cmbsinirtur->setItemText(4, ticked ? m_spanText : QStringLiteral("Bu Tarih"));
    zamanAyarla(4);
}

void PeriodFilter::zamanAyarla(int kind)
{
    const QDate today = Clock::today();
    switch (kind) {
    case Today:
        // The day comes from the picker, not the clock, so another day can be picked under this
        // kind.
        periodStart = periodEnd = alt->date();
        break;
    case ThisWeek: {
        const int w = today.dayOfWeek(); // Monday 1 .. Sunday 7
        // On a Wednesday w is 3, which gives 2 days back to Monday and 4 days on to Sunday.
        periodStart = today.addDays(1 - w);
        periodEnd = today.addDays(7 - w);
        break;
    }
    case ThisMonth:
        ay_yil->setDisplayFormat(QStringLiteral("MMMM"));
        // Only the month is taken from the picker; the year is the current one. For February 2024,
        // addMonths reaches 1 March and one day less gives the 29th.
        periodStart = QDate(today.year(), ay_yil->date().month(), 1);
        periodEnd = periodStart.addMonths(1).addDays(-1);
        break;
    case ThisYear:
        ay_yil->setDisplayFormat(QStringLiteral("yyyy"));
        periodStart = QDate(ay_yil->date().year(), 1, 1);
        periodEnd = QDate(ay_yil->date().year(), 12, 31);
        break;
    case ThisPeriod:
        // The pickers may stand in either order: 20 May and 3 May give 3 to 20 May.
        periodStart = qMin(alt->date(), ust->date());
        periodEnd = qMax(alt->date(), ust->date());
        if (!tektrh->isChecked()) periodStart = periodEnd = alt->date();
        break;
    // Kinds without a case keep the former dates. The working period replaces them below; for the
    // others limits() tells the owner to ignore them.
    default:
        break;
    }
    // The working period: the pickers jump to it every time, and span it in order.
    const bool work = m_workPeriodKind && kind == 5;
    if (work) {
        setPickers(liveSettings().donemBaslangic, liveSettings().donemBitis);
        // Read back from the pickers, so an invalid date in the settings gives way to the day its
        // picker already shows.
        periodStart = qMin(alt->date(), ust->date());
        periodEnd = qMax(alt->date(), ust->date());
    }

    alt->setVisible(kind == Today || kind == ThisPeriod || work);
    alt->setEnabled(kind == Today || kind == ThisPeriod);
    ust->setVisible(kind == ThisPeriod || work);
    ust->setEnabled(kind == ThisPeriod && tektrh->isChecked());
    tektrh->setVisible(kind == ThisPeriod);
    tektrh->setEnabled(kind == ThisPeriod);
    ay_yil->setVisible(kind == ThisMonth || kind == ThisYear);

    if (periodStart != periodEnd) {
        Label2->setText(longDate(periodStart) + QStringLiteral(" ile"));
        Label3->setText(longDate(periodEnd) + (m_workPeriodKind ? QStringLiteral(" arasındaki kayıtlara dayalı istatistik")
                                                                : QStringLiteral(" arasındaki kayıtlar")));
    } else {
        Label2->setText(longDate(periodStart));
        Label3->setText(QStringLiteral("Tarihdeki kayıtlar"));
    }
    // The dates may be left over from an earlier kind, so the sentence built from them is
    // overwritten.
    if (isAll(kind)) {
        Label2->setText(QStringLiteral("Tarih sınırlaması yok"));
        Label3->clear();
    }
    Q_EMIT periodChanged();
}

} // namespace vk
