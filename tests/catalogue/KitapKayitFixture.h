/*
 * Stores titles, copies and loans with direct SQL and drives the book entry window through its own
 * widgets and handlers. Each insert helper returns the new row's id, which feeds the next one: a
 * title id goes into addCopy, a copy id into addLoan. edit and startNew load the form when needed;
 * typeCopy, select and remove do not, so one of those two has to run first.
 */
#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include "catalogue/frmKitapKayit.h"
#include "shared/Forms.h"
#include "shared/Session.h"
#include "support/LibraryTest.h"

namespace vk::test {

// A library with a logged-in administrator and the book entry window at hand.
class KitapKayitTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        isAdmin = true;
        currentUserLabel = QStringLiteral("Ayşe Kaya (ayse)");
    }

    frmKitapKayit& w() { return form<frmKitapKayit>(); }

    qint64 addTitle(const QString& barkod, const QString& adi, bool deleted = false)
    {
        // The stored count adet is 0 and addCopy does not raise it, so a test that depends on the
        // count has to set it.
        return insert(QStringLiteral("insert into kitap (barkod, adi, adet, silindi) values (?, ?, 0, ?)"),
                      {barkod, adi, deleted ? 1 : 0});
    }
    qint64 addCopy(qint64 titleId, const QString& kodnum, bool onLoan = false, bool lost = false, bool worn = false)
    {
        return insert(QStringLiteral("insert into kodlist (kitapId, kodnum, odunc, kayip, yipranmis) values (?, ?, ?, ?, ?)"),
                      {titleId, kodnum, onLoan ? 1 : 0, lost ? 1 : 0, worn ? 1 : 0});
    }
    qint64 addLoan(qint64 copyId, bool returned)
    {
        // Each call adds a new member, so two loans belong to two members who share the number 7.
        // The copy's own odunc flag is not touched here; for an open loan pass onLoan to addCopy
        // too.
        const qint64 member = insert(QStringLiteral("insert into uye (numara, ad, soyadi) values ('7', 'Can', 'Er')"));
        return insert(QStringLiteral("insert into odunc (kodlistId, uyeId, verilis, geldi) values (?, ?, '2026-03-01 00:00:00', ?)"),
                      {copyId, member, returned ? 1 : 0});
    }

    // Opens the window and loads a stored title for editing, as the record finder does.
    void edit(qint64 titleId)
    {
        if (!w().isLoadedForm()) w().Form_Load();
        w().kayityukle(titleId);
    }
    void startNew()
    {
        if (!w().isLoadedForm()) w().Form_Load();
        w().bar_ButtonClick(QStringLiteral("yeni"));
    }
    void typeCopy(const QString& number)
    {
        w().txtSira->setText(number);
        w().btnEkle_Click();
    }
    int row(const QString& copyNumber)
    {
        const auto items = w().copyItems();
        // The number must be the whole text or be followed by a bracket: 1 finds "1" and "1(", but
        // not "12".
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].text.startsWith(copyNumber) &&
                (items[i].text.size() == copyNumber.size() || items[i].text[copyNumber.size()] == QLatin1Char('(')))
                return int(i);
        // Qt takes row -1 as no current row, so select with an unknown number clears the
        // selection.
        return -1;
    }
    void select(const QString& copyNumber) { w().lstSira->setCurrentRow(row(copyNumber)); }
    void remove(const QString& copyNumber)
    {
        select(copyNumber);
        w().btnCikar_Click();
    }
    QStringList texts()
    {
        QStringList t;
        for (const auto& i : w().copyItems()) t << i.text;
        return t;
    }
    QList<int> codes()
    {
        QList<int> c;
        for (const auto& i : w().copyItems()) c << i.code;
        return c;
    }
};

} // namespace vk::test
