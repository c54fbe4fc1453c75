/*
 * Reverses a mistaken return by reopening the loan and marking its copy as lent. One query reads
 * the copy, the loan and the names to show, and each refusal returns before anything is written.
 * Once the librarian agrees, the due date is worked out and written to both tables in one
 * transaction. The updates repeat the state conditions in their WHERE clauses, since the rows may
 * have changed while the question stood open.
 */
#include "main/ReturnUndo.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "shared/Db.h"
#include "shared/LendingRules.h"
#include "shared/Messages.h"
#include "shared/Session.h"
#include "shared/TextRules.h"

namespace vk {

namespace {
const QString kErrorCode = QStringLiteral("FRMMAIN:Geri Al");
const QString kHata = QStringLiteral("Hata");
}

// The prefix takes 5 characters, so at most 30 of the librarian's label remain.
QString undoLabel() { return QString(QStringLiteral("Geri:") + currentUserLabel).left(35); }

UndoResult undoReturn(qint64 kodlistId, qint64 oduncNo, const std::function<void()>& afterCommit)
{
    // Taking books back is what this reverses; the key is hidden without it, and the
    // action checks it again.
    if (!hasPermission(2)) return UndoResult::Denied;
    Database* db = appDb();
    if (!db) {
        showErrorCode(kErrorCode);
        return UndoResult::Failed;
    }

    // The inner join ties the loan to its copy, so a mismatched pair yields no row. The left joins
    // keep the row when the book or member record is gone, and ifnull stops a missing name part
    // from turning the whole name into NULL.
    ResultSet rs = db->query(QStringLiteral(
        "SELECT kodlist.id AS id, kodlist.gelecek AS gelecek, kodlist.silindi AS silindi, kodlist.odunc AS odunc, "
        "kodlist.silinme AS silinme, odunc.verilis AS verilis, odunc.geldi AS geldi, kitap.adi AS kitapadi, "
        "(ifnull(uye.ad, '') || ' ' || ifnull(uye.soyadi, '')) AS uyeadi "
        "FROM kodlist INNER JOIN odunc ON kodlist.id = odunc.kodlistId "
        "LEFT JOIN kitap ON kitap.id = kodlist.kitapId LEFT JOIN uye ON uye.id = odunc.uyeId "
        "WHERE kodlist.id = ? AND odunc.id = ?"),
        {kodlistId, oduncNo});
    if (!rs.isOpen() || rs.count() == 0) {
        showErrorCode(kErrorCode);
        return UndoResult::NotFound;
    }
    rs.moveFirst();
    if (rs.flag(QStringLiteral("silindi"))) {
        msgBox(QStringLiteral("İşlem Yapmaya Çalıştığınız Kitap Silinmiş. İşlem Geri alınamıyor"), MsgIcon::Information,
               MsgButtons::Ok, kHata);
        return UndoResult::Deleted;
    }
    // Only the copy's latest loan may be reopened: after a later loan the copy's
    // kept due date belongs to that loan, and the copy has moved on.
    const qint64 latest = db->scalar(QStringLiteral("SELECT max(id) FROM odunc WHERE kodlistId = ?"), {kodlistId})
                              .toLongLong();
    // The highest loan id counts as the newest: with loans 12 and 40 of one copy, only 40 passes.
    if (latest != oduncNo) {
        msgBox(QStringLiteral("Bu kitap bu iadeden sonra yeniden ödünç verilmiş. Yalnızca kitabın son iadesi geri "
                              "alınabilir. İşlem Geri alınamıyor"),
               MsgIcon::Information, MsgButtons::Ok, kHata);
        return UndoResult::NotLatest;
    }
    // Both rows must show a finished return: the copy not out and the loan marked as returned.
    if (rs.flag(QStringLiteral("odunc")) || !rs.flag(QStringLiteral("geldi"))) {
        msgBox(QStringLiteral("İşlem Yapmaya Çalıştığınız Başka Bir Üyeye Ödünç Verilmiş. İşlem Geri alınamıyor"),
               MsgIcon::Information, MsgButtons::Ok, kHata);
        return UndoResult::LentAgain;
    }
    const QString book = trimBlanks(rs.text(QStringLiteral("kitapadi")));
    const QString member = trimBlanks(rs.text(QStringLiteral("uyeadi")));
    // Asked before the transaction starts, so none stays open while the dialog waits.
    if (msgBox(QStringLiteral("\"%1\" adlı kitabın \"%2\" adlı üyeden geri alınması iptal edilecek.\r\n"
                              "İşlemi geri almak istediğiniz eminmisiniz. Devam ederseniz işlem geri alınacak")
                   .arg(book, member),
               MsgIcon::Critical, MsgButtons::YesNo) != MsgResult::Yes)
        return UndoResult::Cancelled;

    // The due date to restore: the one the return kept on the copy, else the lend
    // date with the general loan days of the settings.
    QDate due = parseDbDate(rs.value(QStringLiteral("silinme")));
    if (due.isNull()) {
        qint64 noProfile = 0;
        const QDate lent = parseDbDate(rs.value(QStringLiteral("verilis")));
        // A loan of 1 March with 15 loan days falls due on 16 March. An invalid lend date stays
        // invalid through addDays, and the due date is then written as NULL.
        due = lent.addDays(loanDays(false, noProfile));
    }
    const QVariant dueText = due.isValid() ? QVariant(dbDate(due)) : QVariant();

    {
        // The inner scope ends the transaction object before the callback and the final message
        // run.
        Transaction tx(*db);
        bool ok = tx.ok();
        // Each update must find its row still in the returned state, or nothing is written.
        ok = ok && db->exec(QStringLiteral("UPDATE odunc SET gelecek = ?, alan = ?, geldi = 0, alinma = NULL "
                                           "WHERE id = ? AND kodlistId = ? AND geldi <> 0"),
                            {dueText, undoLabel(), oduncNo, kodlistId})
                && db->changes() == 1;
        // The kept date is cleared because it is in use again as the due date; odunc = 0 in the
        // condition refuses a copy lent in the meantime.
        ok = ok && db->exec(QStringLiteral("UPDATE kodlist SET gelecek = ?, silinme = NULL, odunc = 1 "
                                           "WHERE id = ? AND odunc = 0 AND silindi = 0"),
                            {dueText, kodlistId})
                && db->changes() == 1;
        ok = ok && tx.commit();
        if (!ok) {
            tx.rollback();
            showErrorCode(kErrorCode);
            return UndoResult::Failed;
        }
    }
    if (afterCommit) afterCommit();
    msgBox(QStringLiteral("İşlem Başarı ile İptal edildi.\r\n"
                          "İşlem için Üyeden Gecikme Bedeli Tahsil Etmişseniz\r\n"
                          "Üye İşlemleri-Üye Borcu Tahsilatı Menüsünden Geri Ödeme işlemi yapınız\r\n"
                          "Gecikme Bedeli Tahsil Edilip Edilmediğini\r\n"
                          "Listeler-Kasa Listesi menüsünden görebilirsiniz."),
           MsgIcon::Information, MsgButtons::Ok);
    return UndoResult::Done;
}

} // namespace vk
