#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include "platform/IniFile.h"
#include "support/Watchdog.h"

using namespace vk;

// An INI file is never waited on; held to the rules of a shared place, a file there that
// is not this login's own is neither read nor written over.
TEST(IniFileGuard, APipeReadsAsNoFileAndAnotherLoginsFileIsLeftAlone)
{
    // Another owner's file is made by handing it over with chown, which only root may do.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make another owner's file (chown)";
    QTemporaryDir dir;
    const QString pipe = dir.filePath("BackUp.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    {
        test::Watchdog watchdog("reading a pipe as an INI file", 10);
        EXPECT_EQ(IniFile::read("x", "a", pipe), QString());
        EXPECT_TRUE(IniFile::keys("x", pipe).isEmpty());
        OpenRefusal refusal;
        EXPECT_FALSE(IniFile::write("Yedek", "Tarih", "10.03.2026", pipe, {false, true}, &refusal));
        EXPECT_EQ(refusal.kind, OpenRefusal::NotRegular);
        // Anywhere else the program's own write replaces what stood under the name.
        EXPECT_TRUE(IniFile::write("Yedek", "Tarih", "10.03.2026", pipe));
    }
    EXPECT_EQ(IniFile::read("yedek", "TARIH", pipe, {false, true}, nullptr), QStringLiteral("10.03.2026"));

    const QString others = dir.filePath("others.ini");
    {
        QFile f(others);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[x]\r\na=b\r\n");
    }
    ASSERT_EQ(::chown(QFile::encodeName(others).constData(), 54321, 54321), 0);
    OpenRefusal refusal;
    EXPECT_EQ(IniFile::read("x", "a", others, {false, true}, &refusal), QString());
    EXPECT_EQ(refusal.kind, OpenRefusal::OtherOwner);
    EXPECT_FALSE(IniFile::write("Yedek", "Tarih", "10.03.2026", others, {false, true}, &refusal));
    EXPECT_TRUE(refusal.message().contains(others));
    QFile f(others);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[x]\r\na=b\r\n"));
    EXPECT_EQ(IniFile::read("x", "a", others), QStringLiteral("b")); // read anywhere else
}
