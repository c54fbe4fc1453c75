/*
 * Turns a typed or scanned number, or a record id, into plain values for the loan desk: a member
 * with his loans, a title with its copies, or the reason a copy cannot be handled. A number is
 * tried as a member first and as a book second, and both readings may stand in one result for the
 * caller to choose between. The look-ups by id build on the same two helpers, one filling a member
 * and one filling a title from its copy rows. The closing rules are applied to a copy's holder as
 * they are to the member himself.
 */
#include "circulation/DeskLookup.h"
#include "circulation/LoanDesk.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "shared/BookChoice.h"
#include "shared/Format.h"
#include "shared/LendingRules.h"
#include "shared/LiveSettings.h"
#include "shared/Numbers.h"

namespace vk {

namespace {

// None shares the final return, so a value outside the four listed also reads as None. With no
// default label, a compiler that checks enum switches can point out a Match value added later.
Found found(Match m)
{
    switch (m) {
    case Match::One: return Found::One;
    case Match::Many: return Found::Many;
    case Match::Failed: return Found::Failed;
    case Match::None: break;
    }
    return Found::None;
}

// The joined text is trimmed once more because an empty half leaves the joining space behind: an
// empty first part and "Soyad" give "Soyad", not " Soyad".
QString fullName(const ResultSet& m)
{
    return QString(m.text(QStringLiteral("ad")).trimmed() + QLatin1Char(' ') + m.text(QStringLiteral("soyadi")).trimmed())
        .trimmed();
}

} // namespace

// Needs a result that holds a row, so both callers test count() first. The fine is worked out
// afresh from the member's id and profile, which makes the answer one for today. The rule is a
// single value, so a member gets one reason at most.
MemberClosing DeskLookup::closingOf(const ResultSet& m)
{
    qint64 profile = m.integer(QStringLiteral("profilId"));
    const bool vip = m.flag(QStringLiteral("vip"));
    const LoanDesk::MemberRule rule =
        LoanDesk::memberRule(m.flag(QStringLiteral("suresiz")), parseDbDate(m.value(QStringLiteral("bitis"))), vip,
                             overdueFine(m.integer(QStringLiteral("id")), profile), liveSettings().chkBloke, blockLimit(),
                             Clock::today());
    switch (rule) {
    case LoanDesk::MemberRule::Expired: return MemberClosing::Expired;
    case LoanDesk::MemberRule::DebtBlocked: return MemberClosing::DebtBlocked;
    case LoanDesk::MemberRule::None: break;
    }
    return MemberClosing::None;
}

DeskMember DeskLookup::memberOf(qint64 id)
{
    LoanDesk desk(m_db);
    DeskMember d;
    ResultSet m = desk.memberById(id);
    // The id is set only once a row is found. An unknown id therefore returns the default member,
    // and member() tells the two apart by that id.
    if (m.count() == 0) return d;
    d.id = id;
    d.number = m.text(QStringLiteral("numara"));
    d.name = fullName(m);
    d.active = m.flag(QStringLiteral("aktif"));
    d.oldCard = m.flag(QStringLiteral("eskikart"));
    d.closing = closingOf(m);
    // His loan period: the VIP period for a VIP member, else his profile's, else the general one.
    qint64 profile = m.integer(QStringLiteral("profilId")), none = 0;
    // A profilId of 3 asks for loanDays(false, 3), while 0 or a negative one counts as no profile
    // and asks for loanDays(false, 0).
    d.loanDays = m.flag(QStringLiteral("vip")) ? loanDays(true, none) : profile >= 1 ? loanDays(false, profile) : loanDays(false, none);
    ResultSet loans = desk.memberLoans(id, false);
    for (loans.moveFirst(); !loans.eof(); loans.moveNext())
        d.loans << DeskLoan{loans.integer(QStringLiteral("oduncId")), loans.integer(QStringLiteral("kodlistId")),
                            loans.integer(QStringLiteral("kitapId")), loans.text(QStringLiteral("barkod")),
                            loans.text(QStringLiteral("adi"))};
    return d;
}

// Expects one row per copy, with the title's id and name repeated in the rows. The barcode comes
// from the caller, which already has the stored number. A copy that is held costs one more member
// query, for the holder's standing.
DeskTitle DeskLookup::titleOf(ResultSet& rows, const QString& barcode, const QString& copyNo)
{
    LoanDesk desk(m_db);
    DeskTitle t;
    t.barcode = barcode;
    t.copyNo = copyNo;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        // The first row with a nonzero kitapId names the title. Later rows add only their copies,
        // even if they belong to another title.
        if (!t.id) {
            t.id = rows.integer(QStringLiteral("kitapId"));
            t.name = rows.text(QStringLiteral("adi"));
        }
        DeskCopy c;
        c.copyId = rows.integer(QStringLiteral("kodlistId"));
        c.out = rows.flag(QStringLiteral("odunc"));
        c.loanId = rows.integer(QStringLiteral("holderLoanId"));
        c.holderId = rows.integer(QStringLiteral("holderId"));
        c.holderName = rows.text(QStringLiteral("holderName")).trimmed();
        c.lent = parseDbDate(rows.value(QStringLiteral("holderLent")));
        c.due = parseDbDate(rows.value(QStringLiteral("holderDue")));
        c.holderNumber = rows.text(QStringLiteral("holderNumber"));
        // A holderId of 0 means there is no holder to look up. The holder's active flag and
        // closing then keep their defaults, as they do when his row is not found.
        if (c.holderId) {
            const ResultSet m = desk.memberById(c.holderId);
            if (m.count() > 0) {
                c.holderActive = m.flag(QStringLiteral("aktif"));
                c.holderClosing = closingOf(m);
            }
        }
        t.copies << c;
    }
    return t;
}

DeskNames DeskLookup::number(const QString& typed, const QString& copyNo, bool scanned, const Options& o)
{
    DeskNames n;
    n.scanned = scanned;
    // A label read as the 12 digits of its UPC-A symbol is that label.
    n.text = scanned ? scannedCode(typed) : typed;
    const QString& text = n.text;
    // No stored number is longer: cut to one it could name another record.
    if (longerThanAnyNumber(text)) {
        // No look-up has run yet, so member and book still have their defaults; the caller has to
        // read tooLong before them.
        n.tooLong = true;
        return n;
    }
    LoanDesk desk(m_db);
    QString stored;
    // The member first: a card of the members' range names its member and no book. The old
    // 13-digit form names its member only while he may still hold such a card.
    ResultSet m;
    n.member = found(desk.memberByNumber(memberNumberLookups(text, o.memberOption), m, &stored));
    // Many and Failed stand as they are. Otherwise memberNamedBy has the last word: no value means
    // the look-up failed, 0 means nobody, and another value is the member's id. A One from the
    // first look-up can so still end as None.
    if (n.member != Found::Many && n.member != Found::Failed) {
        const std::optional<qint64> named = memberNamedBy(m_db, text, o.memberOption);
        n.member = !named ? Found::Failed : *named ? Found::One : Found::None;
        if (n.member == Found::One) n.person = memberOf(*named);
    }
    // Both conditions are needed: a code in the range that found no member goes on and is still
    // tried as a book.
    if (n.member == Found::One && isMemberRangeCode(text)) {
        n.newCard = true;
        return n;
    }
    if (n.member == Found::None) {
        // The old card of a member given a new one who may still hold it: he is named where asked.
        const std::optional<qint64> held = oldCardHolder(m_db, text);
        if (held && *held) {
            // The member reading stays None although person is now filled, so oldCardOf, not
            // person, tells this case.
            n.oldCardOf = *held;
            n.person = memberOf(*held);
        }
    }
    ResultSet rows;
    // A member look-up that failed or matched several does not stop this one. The title is filled
    // for Many as well as for One, so n.book must be read before the title is taken as the only
    // match.
    n.book = found(desk.titleCopies(bookBarcodeLookups(text, o.bookOption), copyNo, rows, &stored));
    if (n.book != Found::None && n.book != Found::Failed) n.title = titleOf(rows, stored, copyNo);
    // Typed digits that are this book's label and another book's stored number name both.
    if (n.book == Found::One && !scanned) {
        const std::optional<QList<qint64>> ids = booksNamedBy(m_db, text, o.bookOption);
        // The list has to start with the title already found, so that the next entry is the other
        // book: with ids 7 and 12 and title 7 shown, 12 becomes the second. If it starts with
        // another id, no second book is named.
        if (ids && ids->size() >= 2 && ids->first() == n.title.id) {
            const DeskNames other = title(ids->at(1), copyNo);
            if (other.book == Found::One) n.second = other.title;
        }
    }
    return n;
}

DeskNames DeskLookup::title(qint64 titleId, const QString& copyNo)
{
    DeskNames n;
    LoanDesk desk(m_db);
    ResultSet rows;
    const Match m = desk.titleCopiesOf(titleId, copyNo, rows);
    // Results other than One and Failed are reported as None, so callers of a look-up by id never
    // have to deal with Many.
    n.book = m == Match::One ? Found::One : m == Match::Failed ? Found::Failed : Found::None;
    if (n.book == Found::One) {
        n.text = desk.titleBarcode(titleId);
        n.title = titleOf(rows, n.text, copyNo);
    }
    return n;
}

// Only the member half is filled; the book half keeps its defaults.
DeskNames DeskLookup::member(qint64 memberId)
{
    DeskNames n;
    n.person = memberOf(memberId);
    n.member = n.person.id ? Found::One : Found::None;
    n.text = n.person.number;
    return n;
}

// Reads the copy's own row first, without a condition on the lost or deleted marks, so that a copy
// missing from its title's list can still be described. When the copy is not listed, why carries
// the text for the librarian.
DeskCopyOpening DeskLookup::copy(qint64 copyId)
{
    DeskCopyOpening o;
    o.copyId = copyId;
    // The subquery can return only one column, so name and due date are packed into it with a tab
    // between. The ifnull calls matter because joining with NULL gives NULL in SQL, which would
    // look like no open loan. With several open loans the lowest loan id is taken.
    const ResultSet c = m_db.query(
        QStringLiteral("SELECT kodlist.kitapId AS kitapId, kodlist.kodnum AS kodnum, kodlist.kayip AS kayip, "
                       "kodlist.silindi AS silindi, kitap.silindi AS kitapSilindi, kitap.barkod AS barkod, kitap.adi AS adi, "
                       "(SELECT ifnull(uye.ad, '') || ' ' || ifnull(uye.soyadi, '') || '\t' || ifnull(odunc.gelecek, '') "
                       " FROM odunc INNER JOIN uye ON uye.id = odunc.uyeId "
                       " WHERE odunc.kodlistId = kodlist.id AND odunc.geldi = 0 ORDER BY odunc.id LIMIT 1) AS acik "
                       "FROM kodlist INNER JOIN kitap ON kitap.id = kodlist.kitapId WHERE kodlist.id = ?"),
        {copyId});
    if (!c.isOpen() || c.count() == 0) {
        o.why = QStringLiteral("Bu kitap kopyası bulunamadı; masada hiçbir işlem hazırlanmadı.");
        return o;
    }
    o.names = title(c.at(0, QStringLiteral("kitapId")).toLongLong(), QString());
    for (const DeskCopy& listed : o.names.title.copies)
        if (listed.copyId == copyId) o.listed = true;
    if (o.listed) return o;
    const QString book = QLatin1Char('(') + c.at(0, QStringLiteral("barkod")).toString().trimmed() + QStringLiteral(") ") +
                         c.at(0, QStringLiteral("adi")).toString() + QStringLiteral(" kitabının ") +
                         c.at(0, QStringLiteral("kodnum")).toString().trimmed() + QStringLiteral(" numaralı kopyası");
    QString loan;
    // An open loan always yields at least the space and the tab, so empty text means there is
    // none. "Ad Soyad", a tab and nothing after it gives the name alone, as the date is then
    // invalid and its phrase is dropped.
    if (const QString open = c.at(0, QStringLiteral("acik")).toString(); !open.isEmpty()) {
        const QStringList parts = open.split(QLatin1Char('\t'));
        const QDate due = parseDbDate(parts.value(1));
        loan = QStringLiteral("; açık ödünç kaydı: ") + parts.value(0).trimmed() +
               (due.isValid() ? QStringLiteral(", getirileceği tarih ") + displayDate(due) : QString());
    }
    // A mark on either the copy or its title is enough. It is tested before the lost wording, so a
    // copy both deleted and lost is reported as deleted.
    const bool deleted = c.at(0, QStringLiteral("silindi")).toLongLong() || c.at(0, QStringLiteral("kitapSilindi")).toLongLong();
    if (deleted)
        o.why = book + QStringLiteral(" silinmiş") + loan +
                QStringLiteral(". Masada bu kopya için hiçbir işlem hazırlanmadı; kayıt Kitap Kayıt penceresinde düzeltilmeden "
                               "geri alınamaz.");
    else
        o.why = book + QStringLiteral(" kayıp olarak işaretli") + loan +
                QStringLiteral(". Masada bu kopya için hiçbir işlem hazırlanmadı: kopyayı geri almak için önce Kitap Kayıt "
                               "penceresinde kayıp işaretini kaldırınız, sonra kitabı yeniden okutunuz.");
    return o;
}

} // namespace vk
