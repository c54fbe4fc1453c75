/*
 * Runs the program's update check from end to end against a small local web server: fetching a
 * text, comparing it with the running version, and the startup and manual checks built on those
 * two steps. The fixture points both address settings at that server, so a test only chooses the
 * answers, queues the button the user will press, and calls the check. Results are read from the
 * server's request list, the recorded message boxes, and the recorded program starts and quits. A
 * button has to be queued before the call, because the box is raised while the check is still
 * running.
 */
#include "main/LocalTextServer.h"
#include "main/VersionCheck.h"
#include "main/frmMain.h"
#include "platform/Paths.h"
#include "shared/Messages.h"
#include "shared/Stores.h"
#include "support/LibraryTest.h"
#include <QElapsedTimer>
#include <QFile>

namespace vk::test {
namespace {

// Both paths serve three purposes: they build the settings in SetUp, select the answer to serve,
// and appear in the expected request lists. The built-in addresses must end in them too, so a
// change here goes together with one in the program.
const QString kVersionPath = QStringLiteral("/derediror/kutuphanesurumKelbrin2.txt");
const QString kMessagePath = QStringLiteral("/derediror/hatamesaji.txt");
// Expected whenever the message file yields no question of its own: "no", an error answer, an
// empty body or silence. It is compared letter by letter.
const QString kBuiltInQuestion = QStringLiteral("Programın yeni sürümü mevcut. Programınızı Şimdi Güncellemek istermisiniz?");
// Long enough for a loaded machine to answer on the loopback, short enough to wait for silence.
constexpr int kShortTimeout = 2000;

class VersionCheckTest : public LibraryTest {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no test runs against a server
    // that isn't listening.
    void SetUp() override
    {
        LibraryTest::SetUp();
        ASSERT_TRUE(server.listening());
        // These values take the place of the built-in https addresses.
        // OnlyHttpsOrLoopbackHttpIsFetched deletes them again to see the defaults.
        setSetting(QStringLiteral("VersionUrl"), server.url(kVersionPath));
        setSetting(QStringLiteral("MessageUrl"), server.url(kMessagePath));
    }
    static void setSetting(const QString& name, const QString& value)
    {
        regWriteString(RegRoot::CurrentUser, registryRoot + QStringLiteral("\\Settings"), name, value);
    }
    // Puts an executable updater into the program folder.
    QString installUpdater()
    {
        // Asking updaterFile() keeps the test on the path the program itself uses, and the
        // returned string can be compared directly with shell.started.
        const QString path = updaterFile();
        QFile f(path);
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which doesn't compile
        // in a function returning QString.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        // setPermissions replaces the whole set, so reading and writing are named again next to
        // the execute right.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // GoogleTest builds a new fixture for each test, so the request list starts empty there. Tests
    // that loop over cases clear it themselves when they compare it whole.
    LocalTextServer server;
};

// Three outcomes must stay apart: the text itself, "no" when a server answered with something
// unusable, and an empty string for an empty body or silence. The manual check chooses its message
// by this difference.
TEST_F(VersionCheckTest, FetchesPlainTextAndRefusesWebPagesErrorsAndSilence)
{
    struct Case {
        const char* name;
        // The last member of an answer is true only for the silent case, where the fetch has to
        // give up by itself.
        LocalTextServer::Answer answer;
        QString expected;
    } cases[] = {
        {"plain text", {200, "text/plain", "v.1.6.11", false}, QStringLiteral("v.1.6.11")},
        {"Turkish text", {200, "text/plain; charset=utf-8", "Güncelleme hazır", false}, QStringLiteral("Güncelleme hazır")},
        {"empty body", {200, "text/plain", "", false}, QString()},
        {"html in the text", {200, "text/plain", "<html><body>v.1.6.11</body></html>", false}, QStringLiteral("no")},
        {"html content type", {200, "text/html", "<p>v.1.6.11</p>", false}, QStringLiteral("no")},
        {"server error page", {500, "text/plain", "boom", false}, QStringLiteral("no")},
        {"missing file", {404, "text/plain", "yok", false}, QStringLiteral("no")},
        {"no answer in time", {200, "text/plain", "", true}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case serves the same path again, so the newest answer must replace the one before.
        server.serve(QStringLiteral("/f"), c.answer);
        QElapsedTimer t;
        t.start();
        // Blanks are put around the address on purpose: two before and one after must be removed
        // before it is used.
        EXPECT_EQ(UrlOku(QStringLiteral("  ") + server.url(QStringLiteral("/f")) + QStringLiteral(" "), kShortTimeout),
                  c.expected);
        // The silent case should take about 2000 ms. The limit of 5000 leaves room for a slow
        // machine and still catches a fetch that ignores its timeout.
        EXPECT_LT(t.elapsed(), 5000);
    }
}

TEST_F(VersionCheckTest, OnlyHttpsOrLoopbackHttpIsFetched)
{
    server.serveText(QStringLiteral("/f"), "v.1.6.11");
    // The port is taken out of the server's own address and joined to the name localhost, so that
    // the name is accepted as loopback too.
    EXPECT_EQ(UrlOku(QStringLiteral("http://localhost:%1/f").arg(QUrl(server.url(QStringLiteral("/f"))).port()), kShortTimeout),
              QStringLiteral("v.1.6.11"));
    // One address for each reason to refuse: plain http to another host, a different scheme even
    // on the loopback, a local file, a word without a scheme, and nothing at all. All give an
    // empty result, not "no".
    for (const QString& url : {QStringLiteral("http://example.com/derediror/x.txt"), QStringLiteral("ftp://127.0.0.1/x"),
                               QStringLiteral("file:///etc/passwd"), QStringLiteral("kutuphane"), QString()})
        EXPECT_EQ(UrlOku(url, kShortTimeout), QString()) << url.toStdString();
    // The one request is the localhost fetch above; none of the refused addresses added another.
    EXPECT_EQ(server.requests.size(), 1);

    // Without a setting the addresses use https on the maker's server.
    regDeleteValue(RegRoot::CurrentUser, registryRoot + QStringLiteral("\\Settings"), QStringLiteral("VersionUrl"));
    regDeleteValue(RegRoot::CurrentUser, registryRoot + QStringLiteral("\\Settings"), QStringLiteral("MessageUrl"));
    EXPECT_TRUE(versionFileUrl().startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(versionFileUrl().endsWith(kVersionPath));
    EXPECT_TRUE(updateMessageUrl().startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(updateMessageUrl().endsWith(kMessagePath));
}

TEST_F(VersionCheckTest, NewerVersionRule)
{
    // The rule trims blanks and then looks for equality; it doesn't order versions. So "v.1.5.0"
    // counts as new against "v.1.6.10", and so does a capital V. Empty, "no" and texts containing
    // "html" are ruled out first, since they would otherwise differ and count.
    const QString running = QStringLiteral("v.1.6.10");
    EXPECT_FALSE(newerVersionAvailable(QStringLiteral("v.1.6.10"), running));
    EXPECT_FALSE(newerVersionAvailable(QStringLiteral("  v.1.6.10 "), running));
    EXPECT_TRUE(newerVersionAvailable(QStringLiteral("v.1.6.10\r\n"), running)); // a line break is not a blank
    EXPECT_TRUE(newerVersionAvailable(QStringLiteral("v.1.6.11"), running));
    EXPECT_TRUE(newerVersionAvailable(QStringLiteral("v.1.5.0"), running)); // any difference counts
    EXPECT_TRUE(newerVersionAvailable(QStringLiteral("V.1.6.10"), running));
    EXPECT_FALSE(newerVersionAvailable(QString(), running));
    EXPECT_FALSE(newerVersionAvailable(QStringLiteral("no"), running));
    EXPECT_FALSE(newerVersionAvailable(QStringLiteral("x html x"), running));
}

TEST_F(VersionCheckTest, StartupCheckStaysSilentWithoutAnotherVersion)
{
    struct Case {
        const char* name;
        LocalTextServer::Answer answer;
    } cases[] = {
        {"same version", {200, "text/plain", "v.1.6.10", false}},
        {"same version with blanks", {200, "text/plain", "  v.1.6.10   ", false}},
        {"empty answer", {200, "text/plain", "", false}},
        {"web page", {200, "text/html", "<html><body>v.1.6.11</body></html>", false}},
        {"no answer in time", {200, "text/plain", "", true}},
    };
    // The cases below are written for this version. When the program's version changes, the test
    // stops here instead of failing in each case for a less obvious reason.
    ASSERT_EQ(frmMain::runningVersion(), QStringLiteral("v.1.6.10"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.requests.clear();
        server.serve(kVersionPath, c.answer);
        // The message file is available, so a check that wrongly asked for it would be seen in the
        // request list.
        server.serveText(kMessagePath, "no");
        int splashClosed = 0;
        // No button is queued, since none of these answers may raise a box.
        EXPECT_FALSE(startupVersionCheck([&] { ++splashClosed; }, kShortTimeout));
        EXPECT_EQ(server.requests, QStringList{kVersionPath}); // the message file is not read
        EXPECT_EQ(splashClosed, 0);
        EXPECT_TRUE(dialogs.messages().empty());
        EXPECT_TRUE(shell.started.isEmpty());
    }
}

TEST_F(VersionCheckTest, StartupCheckAsksAndStartsTheUpdaterOnYes)
{
    const QString updater = installUpdater();
    server.serveText(kVersionPath, "v.1.6.11");
    // Trimmed, this is "no", which selects the built-in question.
    server.serveText(kMessagePath, "  no ");
    QStringList order;
    dialogs.expectMessage(MsgResult::Yes);
    // The callback notes how many programs had been started when it ran. "splash0" means none yet;
    // closing the splash after the updater would give "splash1".
    EXPECT_TRUE(startupVersionCheck([&] { order << QStringLiteral("splash") + QString::number(shell.started.size()); },
                                    kShortTimeout));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const MessageRequest& box = dialogs.lastMessage();
    EXPECT_EQ(box.text, kBuiltInQuestion);
    EXPECT_EQ(box.title, QStringLiteral("Velmora Kütüphane Kelbrin"));
    EXPECT_EQ(box.icon, MsgIcon::Information);
    EXPECT_EQ(box.buttons, MsgButtons::YesNo);
    EXPECT_EQ(box.defaultButton, 0);
    EXPECT_EQ(order, QStringList{QStringLiteral("splash0")}); // splash closed before the updater starts
    EXPECT_EQ(shell.started, QStringList{updater});
    EXPECT_TRUE(shell.quits.isEmpty()); // ending is the caller's, after the exit routine
}

TEST_F(VersionCheckTest, StartupQuestionComesFromTheMessageFile)
{
    struct Case {
        const char* name;
        // The version text varies as well, because a lower version and a trailing line break also
        // lead to the question.
        QByteArray versionText;
        LocalTextServer::Answer message;
        QString question;
    } cases[] = {
        {"own text", "v.1.6.11", {200, "text/plain", " Yeni sürüm hazır. Kurulsun mu? ", false},
         QStringLiteral("Yeni sürüm hazır. Kurulsun mu?")},
        {"older version on the server", "v.1.5.0", {200, "text/plain", "no", false}, kBuiltInQuestion},
        {"trailing line break", "v.1.6.10\r\n", {200, "text/plain", "no", false}, kBuiltInQuestion},
        {"message file missing", "v.1.6.11", {404, "text/html", "<html>yok</html>", false}, kBuiltInQuestion},
        {"message file empty", "v.1.6.11", {200, "text/plain", "", false}, kBuiltInQuestion},
        {"message file silent", "v.1.6.11", {200, "text/plain", "", true}, kBuiltInQuestion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The boxes of the previous case must go, as exactly one is expected for each case.
        dialogs.clear();
        server.serveText(kVersionPath, c.versionText);
        server.serve(kMessagePath, c.message);
        dialogs.expectMessage(MsgResult::No);
        int splashClosed = 0;
        // After No the program goes on: the result is false, the splash stays open and no updater
        // is started.
        EXPECT_FALSE(startupVersionCheck([&] { ++splashClosed; }, kShortTimeout));
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.lastMessage().text, c.question);
        EXPECT_EQ(splashClosed, 0);
        EXPECT_TRUE(shell.started.isEmpty());
    }
}

TEST_F(VersionCheckTest, MissingUpdaterIsNotStartedButTheAnswerStands)
{
    server.serveText(kVersionPath, "v.1.6.11");
    server.serveText(kMessagePath, "no");
    dialogs.expectMessage(MsgResult::Yes);
    // installUpdater() isn't called, so there is nothing to start, yet Yes still returns true. The
    // empty callback must be accepted as well.
    EXPECT_TRUE(startupVersionCheck({}, kShortTimeout));
    EXPECT_TRUE(shell.started.isEmpty());
}

TEST_F(VersionCheckTest, ManualCheckMessages)
{
    // The blank before the line break belongs to the expected text. The site address comes from
    // the program, so only the wording is fixed here.
    const QString serviceDown = QStringLiteral("Güncelleme servisi ile bağlantı kurulamadı. Bu geçici bir hata olabilir. \r\n"
                                               "Lütfen daha sonra tekrar deneyiniz veya ") +
                                makerSiteAddress() + QStringLiteral(" web adresindeki konu ile ilgili duyuları takip ediniz");
    const QString noInternet = QStringLiteral("Lütfen internet bağlantınızı kontrol ederek yeniden deneyiniz.");
    // An empty result, whether from an empty body or silence, blames the connection and has a
    // title of its own. "no", whether sent by the server or made from a web page, blames the
    // service under the program's title.
    struct Case {
        const char* name;
        LocalTextServer::Answer answer;
        QString text;
        QString title;
    } cases[] = {
        {"same version", {200, "text/plain", " v.1.6.10 ", false}, QStringLiteral("Program zaten Güncel Durumda."),
         QStringLiteral("Velmora Kütüphane Kelbrin")},
        {"empty answer", {200, "text/plain", "", false}, noInternet, QStringLiteral("Güncelleme Hatası")},
        {"no answer in time", {200, "text/plain", "", true}, noInternet, QStringLiteral("Güncelleme Hatası")},
        {"html answer", {200, "text/html", "<html><body>v.1.6.11</body></html>", false}, serviceDown,
         QStringLiteral("Velmora Kütüphane Kelbrin")},
        {"server answers no", {200, "text/plain", "no", false}, serviceDown, QStringLiteral("Velmora Kütüphane Kelbrin")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        server.requests.clear();
        server.serve(kVersionPath, c.answer);
        dialogs.expectMessage(MsgResult::Ok);
        EXPECT_FALSE(manualVersionCheck(nullptr, kShortTimeout));
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.lastMessage().text, c.text);
        EXPECT_EQ(dialogs.lastMessage().title, c.title);
        EXPECT_EQ(dialogs.lastMessage().icon, MsgIcon::Information);
        EXPECT_EQ(dialogs.lastMessage().buttons, MsgButtons::Ok);
        EXPECT_EQ(server.requests, QStringList{kVersionPath});
        EXPECT_TRUE(shell.started.isEmpty());
        EXPECT_TRUE(shell.quits.isEmpty());
    }
}

TEST_F(VersionCheckTest, ManualCheckOnANewerVersionAsksThenEndsAtOnce)
{
    const QString updater = installUpdater();
    server.serveText(kVersionPath, "v.1.6.11");
    // A usable question is served to show that the manual check keeps to its own fixed wording.
    server.serveText(kMessagePath, "Bu metin sorulmaz");

    // First No, then Yes on the same server. The requests aren't cleared in between, so the last
    // check of this test covers both runs.
    dialogs.expectMessage(MsgResult::No);
    EXPECT_FALSE(manualVersionCheck(nullptr, kShortTimeout));
    EXPECT_EQ(dialogs.lastMessage().text,
              QStringLiteral("Güncelleme için programın kapatılması gerekmektedir. Devam etmek istiyor musunuz?"));
    EXPECT_EQ(dialogs.lastMessage().buttons, MsgButtons::YesNo);
    EXPECT_EQ(dialogs.lastMessage().title, QStringLiteral("Velmora Kütüphane Kelbrin"));
    EXPECT_TRUE(shell.started.isEmpty());
    EXPECT_TRUE(shell.quits.isEmpty());

    dialogs.expectMessage(MsgResult::Yes);
    EXPECT_TRUE(manualVersionCheck(nullptr, kShortTimeout));
    EXPECT_EQ(shell.started, QStringList{updater});
    // Unlike the startup check, which leaves ending to its caller, this one quits by itself, with
    // exit code 0.
    EXPECT_EQ(shell.quits, QList<int>{0});
    EXPECT_FALSE(server.requests.contains(kMessagePath)); // the manual check never reads the message file
}

TEST_F(VersionCheckTest, StartupCheckDeletesLeftoverDownloadFiles)
{
    ASSERT_TRUE(Paths::ensureDir(Paths::tempDir()));
    const QString leftover = QDir(Paths::tempDir()).filePath(QStringLiteral("hatamesaji[1].txt"));
    QFile f(leftover);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The same version is served, so the clean-up can't depend on an update being found.
    server.serveText(kVersionPath, "v.1.6.10");
    EXPECT_FALSE(startupVersionCheck({}, kShortTimeout));
    EXPECT_FALSE(QFile::exists(leftover));
}

} // namespace
} // namespace vk::test
