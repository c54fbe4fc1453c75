#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include "main/frmAra.h"
#include "shared/Db.h"
#include "shared/Forms.h"
#include "shared/LiveSettings.h"
#include "shared/ResultModel.h"
#include "shared/Session.h"
#include "support/LibraryTest.h"

namespace vk::test {

// An opening window as the finder sees it: boxes, check boxes and the procedures the
// hand-back calls, each call logged with the boxes as they stood at that moment.
class FakeOpener : public FinderTarget {
public:
    // Holds only what a test or the finder has put in. Reading a missing box gives an empty text
    // without adding an entry, so the size of the map shows whether anything was written.
    QMap<FinderBox, QString> boxes;
    QMap<FinderCheck, bool> checks;
    QStringList calls;
    // Stays -1 until setKno is called. kayityukle logs it, so "kayityukle(-1)" would reveal a load
    // asked for before the id was given.
    qint64 kno = -1;

    QString finderText(FinderBox box) const override { return boxes.value(box); }
    void setFinderText(FinderBox box, const QString& text) override { boxes[box] = text; }
    bool finderChecked(FinderCheck check) const override { return checks.value(check); }
    void setKno(qint64 id) override { kno = id; }
    void kayityukle() override { calls << QStringLiteral("kayityukle(%1)").arg(kno); }
    void islemyap(quint8 islem) override { calls << QStringLiteral("islemyap(%1)").arg(islem); }
    void listeyeEkle(const QString& e) override { calls << QStringLiteral("listeyeEkle(%1)").arg(e); }
    void listeyeEkle(const QString& e, bool b) override
    {
        calls << QStringLiteral("listeyeEkle(%1,%2)").arg(e, b ? QStringLiteral("true") : QStringLiteral("false"));
    }
    void btnGoster_Click() override { calls << QStringLiteral("btnGoster_Click"); }
    void SepetYukle() override { calls << QStringLiteral("SepetYukle"); }
};

class FinderTest : public LibraryTest {
protected:
    void TearDown() override
    {
        // The runner is set on the class and would outlast the test, while its lambda may hold
        // references to that test's locals.
        frmAra::setModalRunner(nullptr);
        basketConfirmed = false;
        LibraryTest::TearDown();
    }

    frmAra& finder() { return form<frmAra>(); }
    frmAra& prepare(quint8 kind, quint8 target, bool deleteMode = false)
    {
        frmAra& f = finder();
        f.prepare(&opener, kind, target, deleteMode);
        return f;
    }

    qint64 book(const QString& barkod, const QString& adi, bool deleted = false, bool marked = false)
    {
        return insert(QStringLiteral("insert into kitap (barkod, adi, silindi, isaretli) values (?,?,?,?)"),
                      {barkod, adi, deleted ? 1 : 0, marked ? 1 : 0});
    }
    // Mind the order: a bool given fourth becomes a debt of 1, not a deleted member.
    qint64 member(const QString& numara, const QString& ad, const QString& soyadi, qint64 borcu = 0,
                  bool deleted = false, bool marked = false)
    {
        return insert(QStringLiteral("insert into uye (numara, ad, soyadi, borcu, silindi, isaretli) values (?,?,?,?,?,?)"),
                      {numara, ad, soyadi, borcu, deleted ? 1 : 0, marked ? 1 : 0});
    }
    qint64 account(const QString& adi, const QString& username, bool admin = false)
    {
        return insert(QStringLiteral("insert into tbuser (adi, username, yonetici) values (?,?,?)"),
                      {adi, username, admin ? 1 : 0});
    }
    // One copy of the title lent to the member (open loan).
    void lend(qint64 bookId, qint64 memberId)
    {
        // The copy goes in first because the loan row needs its id. A second call for the same
        // book adds another copy.
        const qint64 copy = insert(QStringLiteral("insert into kodlist (kitapId, kodnum, odunc) values (?, '1', 1)"), {bookId});
        insert(QStringLiteral("insert into odunc (kodlistId, uyeId, geldi) values (?,?,0)"), {copy, memberId});
    }

    // A column of the list, top to bottom.
    QStringList listed(const QString& field)
    {
        QStringList out;
        for (int r = 0; r < finder().listCount(); ++r) out << finder().adoAra->value(r, field).toString();
        return out;
    }
    // Gives the text as the grid shows it, such as "[  ]" for an unmarked row, where listed()
    // gives the stored value.
    QString cell(int row, const QString& field)
    {
        ResultModel& m = *finder().adoAra;
        return m.data(m.index(row, m.columnOf(field)), Qt::DisplayRole).toString();
    }

    // The finder keeps its address after prepare, so it lives in the fixture and not in a helper's
    // local.
    FakeOpener opener;
};

} // namespace vk::test
