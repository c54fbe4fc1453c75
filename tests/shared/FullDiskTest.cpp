#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <functional>
#include "cards/CardSettings.h"
#include "members/PhotoStore.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "platform/SettingsStore.h"
#include "shared/Db.h"
#include "shared/Messages.h"
#include "shared/Numbers.h"
#include "shared/Stores.h"
#include "support/LibraryTest.h"
#include "support/SmallDisk.h"

using namespace vk;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Files other than the filler that are hidden (a temporary file left behind).
QStringList leftovers(const QString& folder)
{
    QStringList out;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& n : names)
        if (n.startsWith(QLatin1Char('.'))) out << n;
    return out;
}

using FullDiskTest = test::OnSmallDisk<test::LibraryTest>;

// Every small file the program rewrites keeps its old content on a full disk, and
// the librarian hears why once, not once for every key.
TEST_F(FullDiskTest, RewrittenFilesKeepTheirContentAndTheCauseIsToldOnce)
{
    const RegRoot cu = RegRoot::CurrentUser;
    const QString backupIni = QDir(Paths::appRoot()).filePath(QStringLiteral("Yedekler/BackUp.ini"));
    ASSERT_TRUE(Paths::ensureDir(QFileInfo(backupIni).absolutePath()));
    CardOptions card;
    card.frontTitle = QStringLiteral("Velmora Lisesi");
    card.backText = QStringLiteral("Kartınızı kaybetmeyiniz.");
    struct Case {
        const char* name;
        QString file;
        std::function<void(const QString& value)> write;
    };
    const std::vector<Case> cases = {
        {"settings store", Paths::configFile(),
         [&](const QString& v) { regWriteString(cu, settingsKey(), QStringLiteral("Kullanici"), v); }},
        {"settings.ini", Paths::settingsIni(),
         [&](const QString& v) { writeIni(QStringLiteral("UyeHızlıGiris"), QStringLiteral("&Kaydet ve Yeni kayıt aç"), v, Paths::settingsIni()); }},
        {"ek1.ini", Paths::dataFile(QStringLiteral("ek1.ini")),
         [&](const QString& v) { writeTextFile(QStringLiteral("Ek-1 ") + v, Paths::dataFile(QStringLiteral("ek1.ini"))); }},
        {"card back text", Paths::dataFile(QStringLiteral("instruction.ini")),
         [&](const QString& v) {
             card.backText = QStringLiteral("Talimat ") + v;
             saveCardSettings(card);
         }},
        {"card front title", Paths::dataFile(QStringLiteral("frontinstruction.ini")),
         [&](const QString& v) {
             card.frontTitle = QStringLiteral("Başlık ") + v;
             saveCardSettings(card);
         }},
        {"backup folder's BackUp.ini", backupIni,
         [&](const QString& v) { writeIni(QStringLiteral("Yedek1"), QStringLiteral("Date"), v, backupIni); }},
    };
    for (const Case& c : cases) c.write(QStringLiteral("eski"));
    std::vector<QByteArray> before;
    for (const Case& c : cases) {
        before.push_back(fileBytes(c.file));
        ASSERT_GT(before.back().size(), 0) << c.name;
    }
    QImage face(120, 160, QImage::Format_RGB32);
    face.fill(Qt::darkGreen);
    ASSERT_TRUE(PhotoStore::write(7, face));
    const QByteArray photoBefore = fileBytes(memberPhotoPath(7));
    ASSERT_LT(photoBefore.size(), 16 * 1024); // a camera crop

    ASSERT_TRUE(disk->fill());
    dialogs.expectMessage(MsgResult::Ok); // one box for every refused write that follows
    for (const Case& c : cases) c.write(QStringLiteral("yeni ve daha uzun bir değer"));
    face.fill(Qt::red);
    EXPECT_FALSE(PhotoStore::write(7, face));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.lastMessage().text.contains(QStringLiteral("diskte yer kalmadı"))) << dialogs.lastMessage().text.toStdString();
    EXPECT_EQ(dialogs.lastMessage().icon, MsgIcon::Critical);

    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(fileBytes(cases[i].file), before[i]) << cases[i].name;
    EXPECT_EQ(fileBytes(memberPhotoPath(7)), photoBefore);
    for (const QString& folder : {Paths::dataDir(), Paths::fotoDir(), QFileInfo(Paths::configFile()).absolutePath()})
        EXPECT_TRUE(leftovers(folder).isEmpty()) << leftovers(folder).join(',').toStdString();
    // What the file holds is what the next run reads: librarians are not locked out.
    SettingsStore::reload();
    EXPECT_EQ(regReadString(cu, settingsKey(), QStringLiteral("Kullanici")), QStringLiteral("eski"));

    // With room again the writes go through, and the next full disk is told again.
    disk->release();
    cases[0].write(QStringLiteral("yeni"));
    EXPECT_EQ(dialogs.messages().size(), 1u);
    SettingsStore::reload();
    EXPECT_EQ(regReadString(cu, settingsKey(), QStringLiteral("Kullanici")), QStringLiteral("yeni"));
    ASSERT_TRUE(disk->fill());
    dialogs.expectMessage(MsgResult::Ok);
    cases[1].write(QStringLiteral("tekrar"));
    EXPECT_EQ(dialogs.messages().size(), 2u);
}

// A database write that finds no room names the cause in the standard error box.
TEST_F(FullDiskTest, TheErrorBoxNamesAFullDiskBehindADatabaseFailure)
{
    sql(QStringLiteral("create table yuk (b blob)"));
    ASSERT_TRUE(disk->fill());
    EXPECT_FALSE(appDb()->exec(QStringLiteral("insert into yuk values (randomblob(512 * 1024))")));
    EXPECT_TRUE(appDb()->lastFailureWasDiskFull()) << appDb()->lastError().toStdString();
    dialogs.expectMessage(MsgResult::Ok);
    showErrorCode(QStringLiteral("Onay002"));
    const QString text = dialogs.lastMessage().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Hata Kodu:Onay002"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("diskte yer kalmadı"))) << text.toStdString();

    // Once the disk has room and a change commits, an unrelated error is the usual box.
    disk->release();
    ASSERT_TRUE(appDb()->begin());
    ASSERT_TRUE(appDb()->exec(QStringLiteral("insert into yuk values (x'00')")));
    ASSERT_TRUE(appDb()->commit());
    dialogs.expectMessage(MsgResult::Ok);
    showErrorCode(QStringLiteral("Onay002"));
    EXPECT_FALSE(dialogs.lastMessage().text.contains(QStringLiteral("diskte yer kalmadı")));
}

} // namespace
