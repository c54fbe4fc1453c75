#pragma once
#include <QDate>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;

namespace vk {

// The period filter of the list windows: a range kind (today, this week, a month,
// a year, a span between two days or one day, everything) turned into the first
// and last day of the span, both included, and a two-line sentence naming it.
// Every change ends in zamanAyarla(kind), which emits periodChanged(); the owner
// lists again from there when its automatic listing is on.
class PeriodFilter : public QWidget {
    Q_OBJECT
public:
    enum Kind { Today = 0, ThisWeek = 1, ThisMonth = 2, ThisYear = 3, ThisPeriod = 4, All = 5 };

    explicit PeriodFilter(QWidget* parent = nullptr);

    // Computes the span of `kind` (0..5), sets the pickers' visibility, writes the captions.
    void zamanAyarla(int kind);
    // Chooses a kind in the combo as the window does (no user event) and computes it.
    void setKind(int kind);
    // The pickers as the window's load sets them: the working period, and the month/year picker.
    void setPickers(const QDate& from, const QDate& to);
    void setMonthYear(const QDate& date);

    // Ticks or clears the span box as a click does.
    void tektrh_Click(bool ticked);

    // The kind the queries read: 0..5, or -1 when none is chosen.
    int periodKind() const;
    // True when the queries take the span (kinds 0 to 4).
    bool limits() const { const int k = periodKind(); return k >= 0 && !isAll(k); }

    // The statistics window's list of kinds: 4 is a span "Tarih Aralığındaki Kayıtlar",
    // 5 the working period of the settings (shown greyed in both pickers), 6 everything;
    // the sentence of a span speaks of statistics.
    void useWorkPeriodKind();
    // The transaction reports window's list: kind 5 reads "Tüm Kayıtlar" and the span
    // kind takes back "Bu Dönem Kayıtları" when the span box is ticked again.
    void useReportKinds();
    bool isAll(int kind) const { return m_workPeriodKind ? kind == 6 : kind == All; }

    QDate periodStart;
    QDate periodEnd;
    // Choosing "Bugünkü Kayıtları" first puts today into the day picker (else the picker's day stays).
    bool todayFromClock = false;

    QGroupBox* fraOlcut;   // "Ölçüt Belirleme"
    QGroupBox* fraZaman;   // "Zaman Aralığı"
    QComboBox* cmbsinirtur;
    QDateEdit* alt;
    QDateEdit* ust;
    QCheckBox* tektrh;
    QDateEdit* ay_yil;
    QLabel* Label2;
    QLabel* Label3;

    // "05 Aralık 2011 Pazartesi"
    static QString longDate(const QDate& d);

Q_SIGNALS:
    void periodChanged();

private:
    bool m_workPeriodKind = false;
    QString m_spanText; // item 4 while the span box is ticked
    bool m_quiet = false; // programmatic changes of the pickers run nothing
};

} // namespace vk
