#pragma once
#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>
#include "backup/BackupEngine.h"
#include "platform/Paths.h"
#include "shared/Db.h"
#include "shared/Md5.h"
#include "shared/Stores.h"
#include "support/LibraryTest.h"

namespace vk::test {

// A small library with members, titles, copies, a settings file and two photos.
class BackupFixture : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        registryRoot = QStringLiteral("Velmora\\Kütüphane");
        initMd5Tables();
        sql(QStringLiteral("INSERT INTO uye (numara, ad, soyadi, sinif) VALUES ('101', 'Ayşe', 'Işık', '5A')"));
        sql(QStringLiteral("INSERT INTO uye (numara, ad, soyadi, sinif) VALUES ('102', 'İlker', 'Çağ', '6B')"));
        const qint64 title = insert(QStringLiteral("INSERT INTO kitap (barkod, adi) VALUES ('0000000000001', 'Şeker Portakalı')"));
        sql(QStringLiteral("INSERT INTO kodlist (kitapId, kodnum) VALUES (?, '1')"), {title});
        writeFile(Paths::dataFile(QStringLiteral("ek1.ini")), "taahhut metni");
        writeFile(photo(1), QByteArray(3000, 'a'));
        writeFile(photo(2), QByteArray(2000, 'b'));
        backupDir = QDir(root()).filePath(QStringLiteral("Yedeklerim"));
        QDir().mkpath(backupDir);
    }
    void TearDown() override
    {
        BackupEngine::restoreInterruption() = nullptr;
        LibraryTest::TearDown();
    }

    static QString photo(int memberId) { return QDir(Paths::fotoDir()).filePath(md5Hex(memberId) + QStringLiteral(".jpg")); }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Every row of every table, as text, from the library database at `path`.
    static QMap<QString, QStringList> tables(const QString& path)
    {
        QMap<QString, QStringList> out;
        auto db = Database::open(path, nullptr, false);
        if (!db) return out;
        ResultSet names = db->query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
        for (int i = 0; i < names.count(); ++i) {
            const QString t = names.at(i, 0).toString();
            ResultSet rows = db->query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(t));
            QStringList lines;
            for (int r = 0; r < rows.count(); ++r) {
                QStringList cells;
                for (int c = 0; c < rows.columnCount(); ++c) cells << rows.at(r, c).toString();
                lines << cells.join(QLatin1Char('|'));
            }
            out.insert(t, lines);
        }
        return out;
    }

    // A manual backup into backupDir in overwrite mode; the archive's path.
    QString backUp(const QString& name = QStringLiteral("Yedek"))
    {
        regWriteDword(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("OWrite"), 0);
        const BackupOutcome o = BackupEngine::runBackup(backupDir, false, name, false);
        EXPECT_TRUE(o.made);
        return o.archive;
    }

    QString backupDir;
};

} // namespace vk::test
