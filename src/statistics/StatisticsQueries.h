#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <vector>

namespace vk {

class Database;

// The span the summary counts loans in, by their return date; `all` counts every loan.
struct StatPeriod {
    bool all = true;
    QDate start;
    QDate end;
    static StatPeriod everything() { return {}; }
    static StatPeriod between(const QDate& a, const QDate& b) { return {false, qMin(a, b), qMax(a, b)}; }
};

// One row of a count list: a name (a type, an author, a class ...) and how often it occurs.
struct StatCount {
    QString name;
    qint64 count = 0;
    bool operator==(const StatCount& o) const { return name == o.name && count == o.count; }
};

// A count list as the window shows it: its title, the heading of the name column,
// the field the names come from, and the rows in the order shown.
struct CountList {
    QString title;
    QString nameHeading;
    QString field;
    QList<StatCount> rows;
};

// The loans of one year by month (January first) and by the borrowers' class.
struct YearlyReading {
    std::array<qint64, 12> months{};
    QList<StatCount> classes;
};

// The counting statements of the statistics window, without any widget: each call
// reads the database afresh. Text groups and their order follow the Turkish
// collation of the columns; every value typed or chosen by a user is bound.
class StatisticsQueries {
public:
    explicit StatisticsQueries(Database& db) : m_db(db) {}

    // The book types of titles not deleted (empty types left out), in Turkish order.
    QStringList bookTypes();
    // The years that loans were lent in, oldest first.
    QStringList loanYears();

    // The 21 captions and values of the summary. `types` narrows the most-read member
    // and class rows to loans of titles of those types; empty means every type.
    static QStringList summaryCaptions();
    QStringList summaryValues(const StatPeriod& period, const QStringList& types);

    static QStringList bookCountItems();
    static QStringList memberCountItems();
    // Titles not deleted by type (item 0), author, shelf or publisher (3), largest count first.
    CountList bookCounts(int item);
    // Members not deleted by class: all (item 0), VIP, without end date, blocked (3); classes in Turkish order.
    CountList memberCounts(int item, const QString& classHeading);

    // The loans lent in `year`, of titles of `types` (empty: every type).
    YearlyReading yearly(int year, const QStringList& types);

    // The value of a most-read row: the leading names joined by "," then "(" count suffix,
    // or "Kitap Okunmamış" when nothing was read.
    static QString mostReadValue(const QStringList& names, qint64 count, const QString& suffix);

private:
    // Runs the jobs side by side: the first on the window's connection, each other one on
    // a read connection of its own to the same file (WAL lets readers run beside each
    // other), or after the first on the window's connection when none can be opened. The
    // read connections stay open for the next computation until the window's connection
    // closes.
    void runSideBySide(const std::vector<std::function<void(Database&)>>& jobs);
    static qint64 count(Database& db, const QString& sql, const QVariantList& params = {});
    static QString mostRead(Database& db, const QString& select, const QString& from, const QString& groupBy,
                            const QString& nameExpr, const QString& where, const QVariantList& params, const QString& suffix);

    Database& m_db;
};

} // namespace vk
