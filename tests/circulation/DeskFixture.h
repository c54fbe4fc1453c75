#pragma once
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include "circulation/frmOdunc.h"
#include "main/CirculationFixture.h"
#include "platform/Paths.h"
#include "shared/Forms.h"
#include "shared/LiveSettings.h"
#include "shared/Numbers.h"

namespace vk::test {

// A small library for the loan desk: a title with two copies ("1", "2") under the
// barcode 0000000000001, members "100" (Ali) and "200" (Veli) with no debt, the
// general settings of a school library, and a librarian who may lend and take back. Ali and
// Veli may still hold cards of the old form.
// Today is 2026-03-10.
class DeskTest : public CirculationTest {
protected:
    void SetUp() override
    {
        CirculationTest::SetUp();
        LiveSettings& s = liveSettings();
        s.txtAyar[5] = QStringLiteral("15");   // loan days
        s.txtAyar[7] = QStringLiteral("0,50"); // late fee per day
        s.txtAyar[8] = QStringLiteral("3");    // books per member
        s.txtAyar[9] = QStringLiteral("5");    // block limit
        s.txtAyar[10] = QStringLiteral("30");  // VIP loan days
        s.chkGecikme = true;
        permissions[2] = permissions[3] = true;
        book = title(QStringLiteral("Çalıkuşu"));
        copy1 = copy(book, QStringLiteral("1"));
        copy2 = copy(book, QStringLiteral("2"));
        ali = member(QStringLiteral("100"), QStringLiteral("Ali"));
        veli = member(QStringLiteral("200"), QStringLiteral("Veli"));
        // A library that had members before cards of the members' range came: its members may
        // still hold cards of the old form (the 13-digit code of their number).
        sql(QStringLiteral("UPDATE uye SET borcu = 0, aktif = 1, suresiz = 1, eskikart = 1"));
    }

    // A fresh library for the next case of a table.
    void restart()
    {
        const QString db = Paths::databaseFile();
        TearDown();
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) QFile::remove(db + suffix);
        SetUp();
    }

    frmOdunc& desk()
    {
        frmOdunc& d = form<frmOdunc>();
        if (!d.loaded()) d.Form_Load();
        return d;
    }
    // Book lookup on the lending tab, then (when given) the member lookup.
    frmOdunc& lookUp(const QString& barcode, const QString& memberNo = {}, const QString& copyNo = {})
    {
        frmOdunc& d = desk();
        d.txtBarkod->setText(barcode);
        d.txtSira->setText(copyNo);
        d.btnGoster_Click(0);
        if (!memberNo.isEmpty()) {
            d.txtNumara[0]->setText(memberNo);
            d.btnGoster_Click(1);
        }
        return d;
    }
    // The desk opened and active, as a librarian finds it.
    frmOdunc& shownDesk()
    {
        frmOdunc& d = desk();
        d.Form_Load();
        d.show();
        QApplication::setActiveWindow(&d);
        return d;
    }
    // Keys as a librarian and a scanner send them: each to whatever has the focus.
    static void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, key, mods);
    }
    // A scanner reads the symbol: its characters, then Enter.
    static void scan(const QString& symbol)
    {
        for (const QChar c : symbol) {
            QWidget* w = QApplication::focusWidget();
            ASSERT_NE(w, nullptr);
            QTest::keyClick(w, c.toLatin1());
        }
        press(Qt::Key_Return);
    }
    // Keys stamped as the platform stamps them (ms), each to whatever has the focus, `gap`
    // ms after the one before: a scanner's come a few ms apart, a person's slowly. "\n" is Enter.
    static void stamped(const QString& keys, quint64 gap)
    {
        static quint64 clock = 1000000; // runs on across tests, as a platform's does
        for (const QChar c : keys) {
            clock += gap;
            const bool enter = c == QLatin1Char('\n');
            const int code = enter ? int(Qt::Key_Return) : c.isDigit() ? int(Qt::Key_0) + c.digitValue() : int(c.toUpper().unicode());
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent e(type, code, Qt::NoModifier, enter ? QStringLiteral("\r") : QString(c));
                e.setTimestamp(clock);
                QWidget* w = QApplication::focusWidget();
                if (type == QEvent::KeyRelease && !w) break; // the key closed its window
                ASSERT_NE(w, nullptr);
                QApplication::sendEvent(w, &e);
            }
        }
        clock += 2000; // whatever comes next is another run
    }
    static void scannerReads(const QString& symbol) { stamped(symbol + QLatin1Char('\n'), 8); }
    // What the program prints: the label of a stored book number, and a member's card of the
    // members' range.
    static QString labelOf(const QString& stored) { return bookBarcodeSymbol(stored).value_or(QString()); }
    static QString cardOf(const QString& number) { return memberRangeCode(number).value_or(QString()); }

    // The open loans as "title/copy:member", in order.
    QStringList openLoanList()
    {
        QStringList out;
        ResultSet rs = appDb()->query(QStringLiteral(
            "SELECT k.adi || '/' || c.kodnum || ':' || u.ad AS l FROM odunc o JOIN kodlist c ON c.id = o.kodlistId "
            "JOIN kitap k ON k.id = c.kitapId JOIN uye u ON u.id = o.uyeId WHERE o.geldi = 0 ORDER BY 1"));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out << rs.value(0).toString();
        return out;
    }
    static QString cellOf(QTableWidget* t, int row, int col)
    {
        const QTableWidgetItem* item = t->item(row, col);
        return item ? item->text() : QString();
    }
    qint64 openLoans(qint64 memberId)
    {
        return scalar(QStringLiteral("SELECT count(*) FROM odunc WHERE uyeId = ? AND geldi = 0"), {memberId}).toLongLong();
    }
    qint64 debt(qint64 memberId)
    {
        return scalar(QStringLiteral("SELECT borcu FROM uye WHERE id = ?"), {memberId}).toLongLong();
    }

    qint64 book = 0, copy1 = 0, copy2 = 0, ali = 0, veli = 0;
};

} // namespace vk::test
