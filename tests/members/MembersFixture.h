/*
 * Prepares the shared base of the member tests: a session, a replaceable runner for modal windows,
 * and helpers that fill the member window or put rows straight into the database. Helpers that
 * start or edit a member load the window first, so tests can call them in any order.
 */
#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include "main/Startup.h"
#include "members/frmUye.h"
#include "shared/Forms.h"
#include "shared/Session.h"
#include "shared/WindowServices.h"
#include "support/LibraryTest.h"

namespace vk::test {

// A library with a logged-in administrator and the member window at hand. Modal
// windows are not run unless a test installs its own runner.
class MembersTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        isAdmin = true;
        currentUserId = 4;
        currentUserLabel = QStringLiteral("Ayşe Kaya (ayse)");
        // The runner looks at modal at the moment a window opens, so a test may set or change it
        // after SetUp. With none set, an opened window fails the test instead of blocking it.
        setModalRunner([this](QDialog& d) {
            if (modal) modal(d);
            else ADD_FAILURE() << "unexpected modal window " << d.objectName().toStdString();
        });
    }
    void TearDown() override
    {
        // The runner holds a pointer to this fixture, so it is removed before the fixture goes
        // away.
        setModalRunner({});
        windowServices().reset();
        LibraryTest::TearDown();
    }

    frmUye& w() { return form<frmUye>(); }
    void load()
    {
        // Loading once keeps a second helper call from running Form_Load over a window already in
        // use.
        if (!w().isLoadedForm()) w().Form_Load();
    }
    void startNew()
    {
        load();
        w().bar_ButtonClick(QStringLiteral("yeni"));
    }
    // Types a whole member into the window.
    void type(const QString& ad, const QString& soyadi, const QString& sinif, const QString& numara, int cins = 0)
    {
        w().txtAdi->setText(ad);
        w().txtSoyadi->setText(soyadi);
        // Set as typed text, so the class need not be in the list.
        w().cmbSinif->setEditText(sinif);
        w().txtNumara->setText(numara);
        w().cmbCins->setCurrentIndex(cins);
    }
    void edit(qint64 id)
    {
        load();
        // kayityukle is called with the id already in kno, so this order matters.
        w().kno = id;
        w().kayityukle();
    }
    qint64 addMember(const QString& numara, const QString& ad = QStringLiteral("Can"), qint64 profilId = 0,
                     bool deleted = false)
    {
        return insert(QStringLiteral("insert into uye (numara, ad, soyadi, sinif, profilId, silindi, aktif) "
                                     "values (?, ?, 'Er', '5-A', ?, ?, 1)"),
                      {numara, ad, profilId, deleted ? 1 : 0});
    }
    qint64 addProfile(const QString& name, int gun, qint64 gecikmeKurus, int sayi, bool deleted = false)
    {
        return insert(QStringLiteral("insert into uyeprofil (profil, gun, gecikme, sayi, silindi) values (?,?,?,?,?)"),
                      {name, gun, gecikmeKurus, sayi, deleted ? 1 : 0});
    }
    QString row(qint64 id, const char* columns)
    {
        // The column text is pasted into the statement, while the id is bound.
        return scalar(QStringLiteral("select ") + QString::fromLatin1(columns) + QStringLiteral(" from uye where id=?"),
                      {id})
            .toString();
    }
    qint64 lastMember() { return scalar(QStringLiteral("select max(id) from uye")).toLongLong(); }

    std::function<void(QDialog&)> modal;
};

} // namespace vk::test
