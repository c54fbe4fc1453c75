/*
 * Gives each test its own temporary program folder, database, clock, random seed, dialogs and
 * shell, and puts the global state back afterwards. SetUp installs pointers to members of the
 * fixture, so TearDown has to take them out before the object dies.
 */
#include "support/LibraryTest.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "shared/Db.h"
#include "shared/LiveSettings.h"
#include "shared/Session.h"
#include "shared/Forms.h"
#include "shared/PrintPreview.h"
#include "shared/WindowServices.h"

namespace vk::test {

void LibraryTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    // The root comes before the settings and the database, so that both are taken from the
    // temporary folder.
    Paths::setRoot(m_dir.path());
    SettingsStore::reload();
    Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
    Random::seed(12345);
    setDialogs(&dialogs);
    setShell(&shell);
    resetSession();
    resetLiveSettings();
    clearRecordedReports();
    // Requests for windows not built are recorded quietly; a test that checks the
    // librarian's notice turns it on.
    windowServices().setTellNotBuilt(false);
    QString error;
    ASSERT_TRUE(openAppDb(&error)) << error.toStdString();
}

void LibraryTest::TearDown()
{
    EXPECT_EQ(dialogs.pending(), 0) << "answers queued for dialogs that never opened";
    // Windows go while the database is still open.
    Forms::reset();
    windowServices().setTellNotBuilt(true);
    closeAppDb();
    setDialogs(nullptr);
    setShell(nullptr);
    Clock::reset();
    Paths::reset();
    SettingsStore::reload();
}

void LibraryTest::sql(const QString& statement, const QVariantList& params)
{
    ASSERT_TRUE(appDb()->exec(statement, params)) << appDb()->lastError().toStdString() << "\n" << statement.toStdString();
}

qint64 LibraryTest::insert(const QString& statement, const QVariantList& params)
{
    // EXPECT, since ASSERT cannot be used where a value is returned. The id is meaningful only
    // right after a successful INSERT.
    EXPECT_TRUE(appDb()->exec(statement, params)) << appDb()->lastError().toStdString();
    return appDb()->lastInsertId();
}

QVariant LibraryTest::scalar(const QString& statement, const QVariantList& params)
{
    return appDb()->scalar(statement, params);
}

} // namespace vk::test
