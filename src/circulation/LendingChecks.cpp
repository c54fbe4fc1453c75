/*
 * Decides whether a confirmed lending may go ahead, from the flags, limits and dates gathered in a
 * LendingCase. The checks run in a fixed order, and the first that does not pass comes back as a
 * step built by refuse or ask; nothing is shown or written here. A question hands control to the
 * caller, who resumes at a later number after a Yes. The loan count and the profile limit come
 * through callbacks, so a run resumed past the limit checks does not fetch them again.
 */
#include "circulation/LendingChecks.h"
#include "shared/TextRules.h"

namespace vk {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kAskManager = QStringLiteral("Lütfen Kütüphane Yöneticinizle görüşünüz");
const QString kLimitTail = QStringLiteral(
    "İşlemi yapabilmeniz için ayarlarınızı kontrol ediniz veya lütfen  Kütüphane Yöneticinizle görüşünüz");

// Of the refusals below, only those for an inactive and a blocked member pass true for `disables`.
LendingStep refuse(int check, QString text, MsgIcon icon, QString title = appTitle(), bool disables = false)
{
    return {LendingStep::Refuse, check, std::move(text), std::move(title), icon, disables};
}
LendingStep ask(int check, QString text)
{
    return {LendingStep::Ask, check, std::move(text), appTitle(), MsgIcon::Question, false};
}
} // namespace

LendingStep lendingCheck(const LendingCase& c, int from)
{
    if (from <= 1 && !c.mayLend)
        return refuse(1, QStringLiteral("Ödünç verme yetkiniz bulunmamaktadır. ") + kAskManager, MsgIcon::Exclamation);
    if (from <= 2 && c.memberInactive)
        return refuse(2,
                      QStringLiteral("Bu Üye Pasif Durumda herhangi bir işlem yapılamaz.") + kCrLf +
                          (c.mayEditMembers ? QStringLiteral("Düzenle butonuna basarak Üyeyi Aktif hale getirebilirsiniz")
                                            : kAskManager),
                      MsgIcon::Critical, appTitle(), true);
    if (from <= 3 && c.memberBlocked)
        return refuse(3,
                      QStringLiteral("Bu Üyenin üyeliği bloke durumdadır herhangi bir işlem yapılamaz.") + kCrLf +
                          (c.mayEditMembers ? QStringLiteral("Düzenle butonuna basarak Üyeyi Blokesini kadlırabilirsiniz")
                                            : kAskManager),
                      MsgIcon::Critical, appTitle(), true);
    // With chkOduncVerilmez on, checks 4 and 5 refuse, so a run from 1 reaches questions 8 and 9
    // only when it is off.
    if (from <= 4 && c.chkOduncVerilmez && (c.notForLoan || c.noPhotocopy))
        return refuse(4, QStringLiteral("Bu kitap ödünç verilemez."), MsgIcon::Critical, QStringLiteral("Hata"));
    if (from <= 5 && !c.memberVip && c.chkOduncVerilmez && c.vipOnly)
        return refuse(5, QStringLiteral("Bu kitap sadece VIP üyelere verilebilir."), MsgIcon::Critical,
                      QStringLiteral("Hata"));
    if (from <= 7) {
        const int held = c.openLoans ? c.openLoans() : 0;
        if (c.memberVip && !c.vipNoLimit) {
            // Reaching the limit already refuses: with 3 typed, a member holding 3 is refused and
            // one holding 2 passes. An empty text leaves the limit at 0, which refuses even a
            // member holding nothing.
            qint16 limit = 0;
            if (!c.generalLimitText.isEmpty()) leadingInt16(c.generalLimitText, &limit);
            if (held >= limit)
                return refuse(6,
                              QStringLiteral("Bu üyeye daha fazla kitap veremezsiniz.") + kCrLf +
                                  QStringLiteral("VIP üyelere en fazla ") + c.generalLimitText +
                                  QStringLiteral(" adet kitap verilebilir") + kCrLf + kLimitTail,
                              MsgIcon::Information, QStringLiteral("Hata"));
        } else if (!c.memberVip) {
            // A callback that is not set counts as limit 0, so it refuses rather than lends
            // without limit.
            const int limit = c.profileLimit ? c.profileLimit() : 0;
            if (held >= limit)
                return refuse(7,
                              QStringLiteral("Bu üyeye daha fazla kitap veremezsiniz.") + kCrLf +
                                  QStringLiteral("Bu Üyeye en fazla ") + QString::number(limit) +
                                  QStringLiteral(" adet kitap verilebilir") + kCrLf + kLimitTail,
                              MsgIcon::Information, QStringLiteral("Hata"));
        }
    }
    if (from <= 9) {
        // A Yes to 8 resumes from 10, so a title that is both not for loan and VIP only raises one
        // question, not two.
        if (c.notForLoan || c.noPhotocopy)
            return ask(8, QStringLiteral("Bu kitap ödünç verilemez devam etmek istiyormusunuz?"));
        if (!c.memberVip && c.vipOnly)
            return ask(9, QStringLiteral("Bu kitap sadece VIP üyelere verilebilir.Devam etmek istiyormusunuz?"));
    }
    // Equal dates pass: a loan may fall due on the day it is lent.
    if (c.due < c.lent)
        return refuse(10, QStringLiteral("Kitabın geri getirileceği tarih verileceği tarihten küçük olamaz"),
                      MsgIcon::Exclamation);
    return {};
}

} // namespace vk
