#include "backup/Compaction.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "shared/Db.h"
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <cerrno>
#include <unistd.h>

namespace vk::Compaction {

namespace {

const QString kDamaged = QStringLiteral(
    "Veritabanınız hasarlı görünüyor; bakım ve onarım yapılmadı, veritabanı olduğu gibi bırakıldı.\r\n"
    "Verilerinizi geri almak için Yedekleme penceresinin \"Geri Yükleme\" bölümünden hasarsız bir yedeği geri yükleyiniz.");

QMap<QString, qint64> rowCounts(Database& db, bool* ok)
{
    QMap<QString, qint64> counts;
    ResultSet tables = db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
    *ok = tables.isOpen();
    for (int i = 0; *ok && i < tables.count(); ++i) {
        const QString name = tables.at(i, 0).toString();
        QString quoted = name;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        const QVariant n = db.scalar(QStringLiteral("SELECT count(*) FROM \"") + quoted + QLatin1Char('"'));
        if (!n.isValid()) *ok = false;
        counts.insert(name, n.toLongLong());
    }
    return counts;
}

void removeWithSidecars(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    QFile::remove(path + QStringLiteral("-journal"));
}

} // namespace

QString newFilePath() { return Paths::dataFile(QStringLiteral("velmorakutuphanex.db")); }

bool checkDatabase(QString* message)
{
    const QString path = Paths::databaseFile();
    if (!QFileInfo::exists(path)) {
        *message = QStringLiteral("Veritabanı dosyası bulunamadı: ") + path;
        return false;
    }
    QString why;
    auto db = Database::open(path, &why, false);
    if (!db || db->scalar(QStringLiteral("PRAGMA integrity_check")).toString() != QLatin1String("ok")) {
        *message = kDamaged;
        return false;
    }
    return true;
}

CompactionOutcome compactDatabase(const QString& dbName)
{
    CompactionOutcome out;
    auto fail = [&](const QString& why) {
        out.message = QStringLiteral("Bakım ve onarım yapılamadı: ") + why +
                      QStringLiteral("\r\nVeritabanınız olduğu gibi bırakıldı.");
        return out;
    };
    const QString live = Paths::dataFile(QFileInfo(dbName).fileName());
    const QString fresh = newFilePath();
    const QString aside = Paths::dataFile(QFileInfo(dbName).completeBaseName() + QStringLiteral("_old.") +
                                          QFileInfo(dbName).suffix());
    closeAppDb();
    // A file left from an earlier run is ours and never the live database.
    removeWithSidecars(fresh);

    QString why;
    QMap<QString, qint64> before;
    {
        auto db = Database::open(live, &why, false);
        if (!db) return fail(QStringLiteral("veritabanı açılamadı (") + why + QLatin1Char(')'));
        if (db->scalar(QStringLiteral("PRAGMA integrity_check")).toString() != QLatin1String("ok")) {
            out.message = kDamaged;
            return out;
        }
        bool ok = false;
        before = rowCounts(*db, &ok);
        if (!ok || !db->exec(QStringLiteral("VACUUM INTO ?"), {fresh})) {
            const QString e = db->lastError();
            db.reset();
            removeWithSidecars(fresh);
            return fail(e);
        }
        db->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    {
        auto db = Database::open(fresh, &why, false);
        bool ok = db && db->scalar(QStringLiteral("PRAGMA integrity_check")).toString() == QLatin1String("ok");
        if (ok) ok = rowCounts(*db, &ok) == before && ok;
        db.reset();
        if (!ok) {
            removeWithSidecars(fresh);
            return fail(QStringLiteral("yeni veritabanı denetimden geçemedi"));
        }
    }
    const QFileInfo wal(live + QStringLiteral("-wal"));
    if (wal.exists() && wal.size() > 0) {
        removeWithSidecars(fresh);
        return fail(QStringLiteral("veritabanı başka bir program tarafından kullanılıyor"));
    }
    QFile::remove(fresh + QStringLiteral("-wal"));
    QFile::remove(fresh + QStringLiteral("-shm"));

    // Keep the old file under a second name, then the new one takes its name at once.
    QFile::remove(aside);
    const QByteArray liveName = QFile::encodeName(live);
    const QByteArray asideName = QFile::encodeName(aside);
    if (::link(liveName.constData(), asideName.constData()) != 0 && !QFile::copy(live, aside)) {
        removeWithSidecars(fresh);
        return fail(QStringLiteral("eski veritabanının kopyası alınamadı"));
    }
    if (::rename(QFile::encodeName(fresh).constData(), liveName.constData()) != 0) {
        const QString e = QString::fromLocal8Bit(strerror(errno));
        QFile::remove(aside);
        removeWithSidecars(fresh);
        return fail(e);
    }
    bool opened = false;
    {
        auto db = Database::open(live, &why, false);
        opened = db && db->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).isValid();
    }
    if (!opened) {
        ::rename(asideName.constData(), liveName.constData());
        return fail(QStringLiteral("yeni veritabanı açılamadı"));
    }
    QFile::remove(aside);
    out.compacted = true;
    return out;
}

} // namespace vk::Compaction
