#include "BackupFixture.h"
#include "backup/frmYedek.h"
#include "main/BackupSchedule.h"
#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace vk::test {

namespace {

// A backup folder every login of the computer may write in (1777, as /tmp is), used in
// overwrite mode, in which something other than an archive of this login was made first
// under the backup's name, under every numbered name "(2)" ... "(99)" and under the
// folder's index "BackUp.ini".
class TakenNamesTest : public BackupWindowsFixture {
protected:
    void SetUp() override
    {
        BackupWindowsFixture::SetUp();
        shared = QDir(root()).filePath(QStringLiteral("Ortak Yedekler"));
        ASSERT_TRUE(QDir().mkpath(shared));
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        const QString key = BackupEngine::backupSettingsKey();
        regWriteString(RegRoot::CurrentUser, key, QStringLiteral("Path"), shared);
        regWriteDword(RegRoot::CurrentUser, key, QStringLiteral("OWrite"), 0);
        regWriteString(RegRoot::CurrentUser, key, QStringLiteral("Ayar"), QStringLiteral("0")); // a backup at every exit
        regWriteString(RegRoot::CurrentUser, key, QStringLiteral("Yedekleme"), QStringLiteral("Yes")); // set up before
    }

    QString in(const QString& name) const { return QDir(shared).filePath(name); }
    QStringList takenNames() const
    {
        const QString base = BackupEngine::backupFileName();
        QStringList names{QStringLiteral("BackUp.ini"), base + QStringLiteral(".zip")};
        for (int n = 2; n <= 99; ++n) names << base + QStringLiteral(" (%1).zip").arg(n);
        return names;
    }
    // What lies under a name: kind, owner and bytes.
    QString state(const QString& name) const
    {
        struct stat st {};
        if (::lstat(QFile::encodeName(in(name)).constData(), &st) != 0) return QStringLiteral("yok");
        return QStringLiteral("%1:%2:%3").arg(st.st_mode & S_IFMT).arg(st.st_uid).arg(
            S_ISREG(st.st_mode) ? QString::fromLatin1(readFile(in(name)).toHex()) : QString());
    }
    // The archives of this login named as no one can foresee: "<name>-XXXXXX.zip".
    QStringList unforeseen() const
    {
        const QRegularExpression form(QStringLiteral("^") + QRegularExpression::escape(BackupEngine::backupFileName()) +
                                      QStringLiteral("-[0-9A-Za-z]{6}\\.zip$"));
        QStringList found;
        for (const QFileInfo& fi : QDir(shared).entryInfoList(QDir::Files | QDir::Hidden))
            if (form.match(fi.fileName()).hasMatch() && !fi.isSymLink() && fi.ownerId() == ::geteuid())
                found << fi.filePath();
        return found;
    }

    QString shared;
};

// Each backup is written, and says so in one box that names the archive written and
// what held its name: the exit backup at every close, and the manual backup of the
// backup window (its own report, with the same notes). The next backup of the same name
// replaces that archive; what the other login made stays as it was.
TEST_F(TakenNamesTest, EveryNumberedNameTakenStillGetsTheBackupWrittenWithOneBox)
{
    constexpr uid_t otherLogin = 54321;
    struct Row {
        const char* what;
        bool handedOver; // made by this login and handed to another one (chown), which only the superuser can do
        std::function<void(const QString& path)> make;
    };
    const std::vector<Row> rows = {
        {"pipes", false, [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0666), 0); }},
        {"dangling links", false,
         [this](const QString& path) {
             ASSERT_EQ(::symlink(QFile::encodeName(QDir(root()).filePath(QStringLiteral("hedef"))).constData(),
                                 QFile::encodeName(path).constData()),
                       0);
         }},
        {"another login's files", true,
         [&](const QString& path) {
             writeFile(path, "başka bir kullanıcının");
             ASSERT_EQ(::chown(QFile::encodeName(path).constData(), otherLogin, otherLogin), 0);
         }},
    };
    const QString wanted = QDir::toNativeSeparators(in(BackupEngine::backupFileName() + QStringLiteral(".zip")));
    for (const Row& row : rows) {
        if (row.handedOver && ::geteuid() != 0) {
            std::cout << "[ SKIPPED  ] " << row.what << ": making another login's file needs the superuser (chown)\n";
            continue;
        }
        SCOPED_TRACE(row.what);
        QDir(shared).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(shared));
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        QMap<QString, QString> left;
        for (const QString& name : takenNames()) {
            row.make(in(name));
            left.insert(name, state(name));
        }

        // Two closes of the program: one box each, the same archive written over.
        QString archive;
        for (int close = 1; close <= 2; ++close) {
            SCOPED_TRACE(close);
            dialogs.clear();
            dialogs.expectMessage(MsgResult::Ok);
            backupOnExit(backupService());
            ASSERT_EQ(dialogs.messages().size(), 1u);
            const QString box = dialogs.lastMessage().text;
            const QStringList written = unforeseen();
            ASSERT_EQ(written.size(), 1) << written.join(QLatin1Char(' ')).toStdString();
            if (close == 2) {
                EXPECT_EQ(written.first(), archive);
            }
            archive = written.first();
            EXPECT_TRUE(box.contains(QDir::toNativeSeparators(archive))) << box.toStdString();
            EXPECT_TRUE(box.contains(wanted)) << box.toStdString();
            EXPECT_TRUE(box.contains(QDir::toNativeSeparators(in(QStringLiteral("BackUp.ini"))))) << box.toStdString();
            if (row.handedOver) {
                EXPECT_TRUE(box.contains(QString::number(otherLogin))) << box.toStdString();
            }
            QString why;
            EXPECT_TRUE(BackupEngine::checkArchive(archive, &why)) << why.toStdString();
            EXPECT_EQ(QFileInfo(archive).permissions() & 0x0077, 0);
        }

        // The manual backup of the backup window: its question, then one box.
        frmYedek& w = form<frmYedek>();
        w.dbgeriyukle = false;
        w.Form_Load();
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        dialogs.clear();
        dialogs.expectMessage(MsgResult::Yes); // "Yedekleme başlatılsın mı?"
        dialogs.expectMessage(MsgResult::Ok);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        ASSERT_EQ(dialogs.messages().size(), 2u);
        const QString box = dialogs.lastMessage().text;
        EXPECT_TRUE(box.startsWith(QStringLiteral("Dosyalarınız ") + shared + QStringLiteral(" klasörüne\r\n") +
                                   QFileInfo(archive).fileName() + QStringLiteral(" adıyla yedeklendi\r\n\r\n")))
            << box.toStdString();
        EXPECT_TRUE(box.contains(wanted)) << box.toStdString();
        EXPECT_EQ(unforeseen(), QStringList{archive});
        w.hide();

        for (auto it = left.cbegin(); it != left.cend(); ++it) EXPECT_EQ(state(it.key()), it.value()) << it.key().toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(root()).filePath(QStringLiteral("hedef"))));
    }
}

} // namespace
} // namespace vk::test
