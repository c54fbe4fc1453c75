/*
 * Holds the program's single connection and sends statements through two shared result channels,
 * with the checked deletion of a title built on top. runQuery and runLookup both go through runOn,
 * which empties its channel first, so rows still being read from a channel are lost when another
 * statement runs on it. The channels are closed before the connection is replaced.
 */
#include "shared/Db.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "shared/Messages.h"
#include "shared/Schema.h"
#include "shared/Session.h"

namespace vk {

namespace {
std::unique_ptr<Database> g_db;
} // namespace

ResultSet queryRecordset;
ResultSet lookupRecordset;

Database* appDb() { return g_db.get(); }

// The old connection is dropped first, so after any failure appDb() returns null. The new one is
// stored only once createSchema has succeeded; callers do not see a database without its tables.
bool openAppDb(QString* error)
{
    queryRecordset.close();
    lookupRecordset.close();
    g_db.reset();
    if (!Paths::ensureAppFolders()) {
        if (error) *error = QStringLiteral("Veri klasörü oluşturulamadı: ") + Paths::dataDir();
        return false;
    }
    QString err;
    auto db = Database::open(connectionString(), &err);
    if (!db) {
        if (error) *error = err;
        return false;
    }
    if (!createSchema(*db, &err)) {
        if (error) *error = err;
        return false;
    }
    g_db = std::move(db);
    return true;
}

void setAppDb(std::unique_ptr<Database> db)
{
    queryRecordset.close();
    lookupRecordset.close();
    g_db = std::move(db);
}

void closeAppDb() { setAppDb(nullptr); }

QString connectionString() { return Paths::databaseFile(); }

namespace {
bool runOn(ResultSet& pair, const QString& sql, bool closeAfter, const QVariantList& params)
{
    pair.close();
    if (!g_db) return false;
    const QString head = sql.trimmed().left(6).toLower();
    bool ok;
    if (head == QLatin1String("select") || head.startsWith(QLatin1String("with")) ||
        head.startsWith(QLatin1String("pragma"))) {
        pair = g_db->query(sql, params);
        ok = pair.isOpen();
    } else {
        ok = g_db->exec(sql, params);
    }
    // The outcome is already in ok, so a query closed here still reports true.
    if (closeAfter) pair.close();
    return ok;
}
} // namespace

bool runQuery(const QString& sql, bool closeAfter, const QVariantList& params)
{
    return runOn(queryRecordset, sql, closeAfter, params);
}

bool runLookup(const QString& sql, bool closeAfter, const QVariantList& params)
{
    return runOn(lookupRecordset, sql, closeAfter, params);
}

bool closeQuery(int pair)
{
    if (pair != 1 && pair != 2) return true; // no third channel exists: nothing to close
    ResultSet& rs = pair == 1 ? queryRecordset : lookupRecordset;
    const bool wasOpen = rs.isOpen();
    rs.close();
    return wasOpen;
}

// Month first and without padding: 5 March 2024 becomes "#3/5/2024#".
QString sqlDate(const QDate& date)
{
    return QStringLiteral("#%1/%2/%3#").arg(date.month()).arg(date.day()).arg(date.year());
}

// Same form with a 24-hour time, such as "#3/5/2024 09:07#"; seconds are dropped.
QString sqlDateTime(const QDate& date, const QTime& time)
{
    return QStringLiteral("#%1/%2/%3 %4#").arg(date.month()).arg(date.day()).arg(date.year())
        .arg(time.toString(QStringLiteral("HH:mm")));
}

// Runs on channel 1 and so closes whatever queryRecordset held; do not call it while reading rows
// from there.
void setMarkFlag(bool isBook, qint64 id, bool marked)
{
    runQuery(QStringLiteral("update ") + (isBook ? QStringLiteral("kitap") : QStringLiteral("uye")) +
                 QStringLiteral(" set isaretli=") + (marked ? QStringLiteral("true") : QStringLiteral("false")) +
                 QStringLiteral(" where id=") + QString::number(id),
             true);
}

// Returns true also when copies are on loan or the librarian declines, since neither is a failure.
// The rows stay open after the select because they are counted twice: with 3 copies and 1 lent the
// filter leaves 1 and the title is refused; with none lent the filter is lifted and the question
// names 3.
bool deleteBook(qint64 titleId, bool& deleted)
{
    if (!runQuery(QStringLiteral("select * from kodlist where silindi=false and kitapId=") + QString::number(titleId),
                  false)) {
        showErrorCode(QStringLiteral("KitapSil01"));
        return false;
    }
    queryRecordset.setFilter(QStringLiteral("odunc=true"));
    const int onLoan = queryRecordset.count();
    if (onLoan > 0) {
        msgBox(QStringLiteral("Bu kitap kaydı silinemez. \r\n") + QString::number(onLoan) +
                   QStringLiteral(" adet kitap ödünç olarak verilmiş"),
               MsgIcon::Exclamation, MsgButtons::Ok);
        return true;
    }
    queryRecordset.clearFilter();
    deleted = false;
    const int n = queryRecordset.count();
    const QString sure = QStringLiteral("Bu kitap kaydını silmek istediğinize emin misiniz.");
    const QString question = n > 0 ? QStringLiteral("Bu kitapdan ") + QString::number(n) +
                                         QStringLiteral(" adet kayıtlı.\r\nDevam ederseniz tüm kayıtlar silinecek\r\n") + sure
                                   : sure;
    if (msgBox(question, MsgIcon::Exclamation, MsgButtons::YesNo) != MsgResult::Yes) return true;
    queryRecordset.close();
    // The update is checked, so a failure is never reported as a deletion.
    if (!runQuery(QStringLiteral("update kitap set silindi=true, silen=?, silinme=") + sqlDate(Clock::today()) +
                      QStringLiteral(" where id=") + QString::number(titleId),
                  true, {currentUserLabel}) ||
        appDb()->changes() != 1) {
        showErrorCode(QStringLiteral("KitapSil02"));
        return false;
    }
    deleted = true;
    return true;
}

} // namespace vk
