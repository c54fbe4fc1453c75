/*
 * Gives the tests of the program's start, exit and database upgrade a common base, with short ways
 * to seed accounts and registry values and to read back what the program left. SetUp sets
 * registryRoot, and the path helpers build on that value at each call, so they are right only
 * after it has run. A modal window that a test did not script is reported as a failure instead of
 * blocking.
 */
#pragma once
#include <QDialog>
#include "main/BackupService.h"
#include "main/Passwords.h"
#include "main/Startup.h"
#include "main/frmLogin.h"
#include "platform/SettingsStore.h"
#include "shared/Md5.h"
#include "shared/Stores.h"
#include "support/LibraryTest.h"

namespace vk::test {

// The main window's tests: a fresh program folder, no modal window ever waits,
// backups are recorded, and the single-instance lock is given back after each case.
class MainTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        registryRoot = QStringLiteral("Velmora\\Kütüphane");
        clearRecordedBackupCalls();
        setModalRunner([](QDialog& d) { ADD_FAILURE() << "unexpected modal window " << d.objectName().toStdString(); });
    }
    void TearDown() override
    {
        // A test's runner may hold a pointer to its fixture, so it is dropped before the fixture
        // goes away.
        setModalRunner({});
        releaseInstanceLock();
        clearRecordedBackupCalls();
        LibraryTest::TearDown();
    }

    // An account as the account window stores it (a quick digest keeps the tests fast).
    qint64 addAccount(const QString& name, const QString& login, const QString& password, bool admin = false,
                      const QString& rights = QStringLiteral("0000000000"), bool blocked = false, bool deleted = false)
    {
        // Each character of rights is one permission by position, counted from 0: "0000000100"
        // grants slot 7 alone. The columns and the values must stay in the same order.
        return insert(QStringLiteral("insert into tbuser (adi, username, sifre, yonetici, bloke, yetkiler, silindi) "
                                     "values (?,?,?,?,?,?,?)"),
                      {name, login, hashPassword(password, 1000), admin ? 1 : 0, blocked ? 1 : 0, rights, deleted ? 1 : 0});
    }

    static QString settings() { return registryRoot + QStringLiteral("\\Settings"); }
    static QString openKey() { return registryRoot + QStringLiteral("\\Open"); }
    static QString backupKey() { return registryRoot + QStringLiteral("\\Yedekleme"); }
    static QString reg(const QString& key, const QString& name) { return regReadString(RegRoot::CurrentUser, key, name); }
    static void setReg(const QString& key, const QString& name, const QString& v)
    {
        regWriteString(RegRoot::CurrentUser, key, name, v);
    }
    static void setCounter(int v) { writeLoginFailureCounter(v); }
    static qint32 counter()
    {
        return regReadDword(RegRoot::CurrentUser, settings(), loginFailureCounterName());
    }
    QStringList messageTexts() const
    {
        QStringList out;
        for (const auto& m : dialogs.messages()) out << m.text;
        return out;
    }
};

} // namespace vk::test
