#include "shared/Numbers.h"
#include "platform/Paths.h"
#include "shared/Db.h"
#include "shared/Ean13.h"
#include "shared/Md5.h"
#include "shared/Messages.h"
#include "shared/TextRules.h"
#include <QDir>
#include <cmath>

namespace vk {

namespace {
bool allDigits(const QString& s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QString withoutLeadingZeros(const QString& digits)
{
    qsizetype i = 0;
    while (i < digits.size() && digits[i] == QLatin1Char('0')) ++i;
    const QString r = digits.mid(i);
    return r.isEmpty() ? QStringLiteral("0") : r;
}

// A number of digits that the scan rule may read: 12 or 13 digits are a code, whose last
// digit the stored form drops, so it must be their check digit; fewer digits get theirs.
bool isScan(const QString& t)
{
    if (!allDigits(t) || t.size() > kLongestNumber) return false;
    return t.size() < 12 || isValidEan13(t.rightJustified(13, QLatin1Char('0')));
}

QString quoted(const QString& number) { return QLatin1Char('"') + number + QLatin1Char('"'); }

// True when the number a text begins with (leading zeros dropped) is written in more than
// `limit` characters: a number measured against the digits a code or a member number holds.
bool valueLonger(const QString& number, int limit)
{
    const double v = leadingNumber(number);
    const QString text = std::fabs(v) < 1e15 && v == std::floor(v) ? QString::number(qint64(v)) : QString::number(v, 'g', 15);
    return text.size() > limit;
}
} // namespace

QString completedReaderCode(const QString& typed)
{
    const QString t = typed.trimmed();
    if (t.size() == 12) return QLatin1Char('0') + t;
    if (t.size() < 12) return ean13(t);
    return t;
}

QString storedBookBarcode(const QString& typed, bool readerOption)
{
    if (!readerOption) return typed.trimmed().rightJustified(13, QLatin1Char('0')).trimmed();
    return QLatin1Char('0') + completedReaderCode(typed).left(12);
}

QString bookBarcodeDisplay(const QString& stored, bool readerOption)
{
    return readerOption ? ean13(stored) : stored;
}

bool isValidEan13(const QString& code)
{
    return code.size() == 13 && allDigits(code) && ean13(code.left(12)) == code;
}

QString scannedCode(const QString& scanned)
{
    const QString t = scanned.trimmed();
    if (t.size() == 12 && isValidEan13(QLatin1Char('0') + t)) return QLatin1Char('0') + t;
    return scanned;
}

QStringList bookBarcodeLookups(const QString& typed, bool readerOption)
{
    const QString t = typed.trimmed();
    const QString asStored = storedBookBarcode(t, false);
    const bool scan = isScan(t);
    if (readerOption) {
        if (!scan) return {asStored};
        QStringList forms{storedBookBarcode(t, true)};
        if (!forms.contains(asStored)) forms << asStored;
        return forms;
    }
    // A whole code is read first as the label it is, so that a book stored later under the
    // code's own digits never takes over a label printed before it; so are the 12 digits of a
    // label's UPC-A symbol.
    const QString code = t.size() == 12 && isValidEan13(QLatin1Char('0') + t) ? QLatin1Char('0') + t : t;
    if (!isValidEan13(code)) return {asStored};
    QStringList forms{storedBookBarcode(code, true)};
    if (!forms.contains(asStored)) forms << asStored;
    return forms;
}

std::optional<QString> bookBarcodeSymbol(const QString& stored)
{
    const QString code = ean13(stored);
    // A code of the members' range is read as a member's card wherever it is scanned.
    if (isMemberRangeCode(code)) return std::nullopt;
    // Without the option a scanned code finds its book unchanged; with it, in its scanned form.
    if (code == stored || storedBookBarcode(code, true) == stored) return code;
    return std::nullopt;
}

QString bookLookupText(const QString& stored, bool readerOption)
{
    return readerOption ? bookBarcodeSymbol(stored).value_or(stored) : stored;
}

QString automaticBookNumber(qint64 next, bool readerOption)
{
    const QString twelve = QString::number(next).rightJustified(12, QLatin1Char('0'));
    return readerOption ? ean13(twelve) : twelve;
}

std::optional<QString> memberCardNumber(const QString& typed, bool readerOption)
{
    QString t = typed.trimmed();
    // A card of the member range carries its number under either option.
    if (isMemberRangeCode(t)) return memberOfRangeCode(t);
    if (!readerOption) return t;
    // A card's code has 13 digits and its last is dropped as the check digit: a longer text
    // would have to be cut to name anybody, and a last digit that is no check digit lost.
    if (!isScan(t)) return std::nullopt;
    if (t.size() == 12) t = QLatin1Char('0') + t;
    else if (t.size() < 13) t = ean13(t);
    t = withoutLeadingZeros(t);
    t.chop(1); // the EAN-13 check digit
    t = t.isEmpty() ? QStringLiteral("0") : withoutLeadingZeros(t);
    // A number of more than 10 digits is no member number: it is never cut to another's.
    if (t.size() > kLongestMemberNumber) return std::nullopt;
    return t;
}

bool isReaderMemberNumber(const QString& stored)
{
    return allDigits(stored) && memberCardNumber(ean13(stored), true) == stored;
}

QStringList memberNumberLookups(const QString& typed, bool readerOption)
{
    // A card of the member range is looked up by the number it carries alone.
    if (const std::optional<QString> carried = memberOfRangeCode(typed)) return {*carried};
    QStringList forms{typed.trimmed()};
    if (readerOption) {
        const std::optional<QString> stored = memberCardNumber(typed, true);
        if (stored && !forms.contains(*stored)) forms << *stored;
    }
    return forms;
}

QString memberLookupText(const QString& stored, bool readerOption)
{
    return readerOption && isReaderMemberNumber(stored) ? ean13(stored) : stored;
}

QString memberNumberSwitched(const QString& text, bool readerOption)
{
    const QString t = text.trimmed();
    if (!allDigits(t)) return text;
    // Switched on, only a number the box could store without the option gets its card's check
    // digit; a longer text is read as a card already, and keeps the refusal it earns.
    if (readerOption) return t.size() <= kLongestMemberNumber ? ean13(t) : text;
    const std::optional<QString> number = memberCardNumber(t, true);
    return number && (ean13(*number) == t || memberRangeCode(*number) == t) ? *number : text;
}

std::optional<QString> memberBarcodeSymbol(const QString& stored) { return memberRangeCode(stored); }

bool isMemberRangeCode(const QString& typed)
{
    const QString t = typed.trimmed();
    return t.size() == 13 && t.at(0) == QLatin1Char('2') && isValidEan13(t);
}

std::optional<QString> memberOfRangeCode(const QString& typed)
{
    if (!isMemberRangeCode(typed)) return std::nullopt;
    const QString number = withoutLeadingZeros(typed.trimmed().mid(1, 11));
    if (number.size() > kLongestMemberNumber) return std::nullopt; // no member number is that long
    return number;
}

std::optional<QString> memberRangeCode(const QString& stored)
{
    if (!isReaderMemberNumber(stored)) return std::nullopt;
    return ean13(QLatin1Char('2') + stored.rightJustified(11, QLatin1Char('0')));
}

std::optional<QString> firstHeldForm(const QStringList& forms, const NumberHeld& held)
{
    for (const QString& form : forms)
        if (held(form)) return form;
    return std::nullopt;
}

namespace {
std::optional<qint64> holder(Database& db, const char* table, const char* column, const QString& stored,
                             qint64 exceptId)
{
    const ResultSet rs = db.query(QStringLiteral("SELECT id FROM %1 WHERE silindi=0 AND %2=? AND id<>? ORDER BY id LIMIT 1")
                                      .arg(QLatin1String(table), QLatin1String(column)),
                                  {stored, exceptId});
    if (!rs.isOpen()) return std::nullopt;
    return rs.count() == 0 ? 0 : rs.at(0, 0).toLongLong();
}

template <class One>
std::optional<qint64> firstHolder(const QStringList& forms, One one)
{
    for (const QString& form : forms) {
        const std::optional<qint64> id = one(form);
        if (!id || *id) return id;
    }
    return 0;
}

// The code of a stored number when its scan reaches that number among its look-up forms
// before any form that another record holds.
std::optional<QString> scansBack(const QString& stored, const QString& code, const QStringList& forms,
                                 const NumberHeld& isHeld)
{
    for (const QString& form : forms) {
        if (form.compare(stored, Qt::CaseInsensitive) == 0) return code;
        if (isHeld(form)) return std::nullopt;
    }
    return std::nullopt;
}
} // namespace

std::optional<qint64> bookHolder(Database& db, const QString& stored, qint64 exceptId)
{
    return holder(db, "kitap", "barkod", stored, exceptId);
}

std::optional<qint64> memberHolder(Database& db, const QString& stored, qint64 exceptId)
{
    return holder(db, "uye", "numara", stored, exceptId);
}

std::optional<qint64> bookHolder(Database& db, const QStringList& forms, qint64 exceptId)
{
    return firstHolder(forms, [&](const QString& f) { return bookHolder(db, f, exceptId); });
}

std::optional<qint64> memberHolder(Database& db, const QStringList& forms, qint64 exceptId)
{
    return firstHolder(forms, [&](const QString& f) { return memberHolder(db, f, exceptId); });
}

bool isOldCardForm(const QString& typed)
{
    const QString t = typed.trimmed();
    return allDigits(t) && (t.size() == 12 || t.size() == 13) && isValidEan13(t.rightJustified(13, QLatin1Char('0'))) &&
           !isMemberRangeCode(t);
}

std::optional<MemberNamed> memberNamedByForms(Database& db, const QStringList& forms, qint64 exceptId)
{
    // The old card code is only a book's label for a member who was given a card of the range.
    const bool oldForm = !forms.isEmpty() && isOldCardForm(forms.first());
    for (const QString& form : forms) {
        const ResultSet rs = db.query(
            QStringLiteral("SELECT id, yenikart FROM uye WHERE silindi=0 AND numara=? AND id<>? ORDER BY id LIMIT 1"),
            {form, exceptId});
        if (!rs.isOpen()) return std::nullopt;
        if (rs.count() == 0) continue;
        if (oldForm && rs.at(0, 1).toLongLong() != 0) continue;
        return MemberNamed{form, rs.at(0, 0).toLongLong()};
    }
    return MemberNamed{};
}

std::optional<qint64> memberNamedBy(Database& db, const QString& typed, bool readerOption, qint64 exceptId)
{
    const std::optional<MemberNamed> named = memberNamedByForms(db, memberNumberLookups(typed, readerOption), exceptId);
    if (!named) return std::nullopt;
    if (named->id || readerOption || !isOldCardForm(typed)) return named->id;
    // Without the option an old card names its member while he may still hold one.
    const std::optional<QString> carried = memberCardNumber(typed, true);
    if (!carried) return 0;
    const ResultSet rs = db.query(QStringLiteral("SELECT id FROM uye WHERE silindi=0 AND numara=? AND id<>? AND yenikart=0 "
                                                 "AND eskikart<>0 ORDER BY id LIMIT 1"),
                                  {*carried, exceptId});
    if (!rs.isOpen()) return std::nullopt;
    return rs.count() == 0 ? 0 : rs.at(0, 0).toLongLong();
}

bool mayHoldOldCard(Database& db, qint64 memberId)
{
    return db.scalar(QStringLiteral("SELECT eskikart FROM uye WHERE id=?"), {memberId}).toLongLong() != 0;
}

std::optional<qint64> oldCardHolder(Database& db, const QString& typed)
{
    if (!isOldCardForm(typed)) return 0;
    const std::optional<QString> carried = memberCardNumber(typed, true);
    if (!carried) return 0;
    const ResultSet rs = db.query(
        QStringLiteral("SELECT id FROM uye WHERE silindi=0 AND numara=? AND yenikart<>0 AND eskikart<>0 ORDER BY id LIMIT 1"),
        {*carried});
    if (!rs.isOpen()) return std::nullopt;
    return rs.count() == 0 ? 0 : rs.at(0, 0).toLongLong();
}

bool markNewCard(Database& db, qint64 memberId)
{
    return db.exec(QStringLiteral("UPDATE uye SET yenikart=1 WHERE id=?"), {memberId});
}

bool markNewCards(Database& db, const QList<qint64>& memberIds)
{
    Transaction tx(db);
    bool ok = tx.ok();
    for (qint64 id : memberIds) ok = ok && markNewCard(db, id);
    return ok && tx.commit();
}

void recordNewCards(const QList<qint64>& memberIds, const QString& errorCode)
{
    if (memberIds.isEmpty()) return;
    Database* db = appDb();
    if (!db || !markNewCards(*db, memberIds)) showErrorCode(errorCode);
}

bool bookNumberHeld(const QString& stored)
{
    Database* db = appDb();
    return db && bookHolder(*db, stored).value_or(0) > 0;
}

bool memberNumberHeld(const QString& stored)
{
    Database* db = appDb();
    return db && memberHolder(*db, stored).value_or(0) > 0;
}

std::optional<QString> findBookNumber(const QString& typed, bool readerOption)
{
    return firstHeldForm(bookBarcodeLookups(typed, readerOption), bookNumberHeld);
}

std::optional<QString> findMemberNumber(const QString& typed, bool readerOption)
{
    Database* db = appDb();
    if (!db) return std::nullopt;
    const std::optional<MemberNamed> named = memberNamedByForms(*db, memberNumberLookups(typed, readerOption));
    if (!named || !named->id) return std::nullopt;
    return named->form;
}

QString bookNumberNamed(const QString& typed, bool readerOption)
{
    return findBookNumber(typed, readerOption).value_or(bookBarcodeLookups(typed, readerOption).first());
}

std::optional<QString> memberNumberNamed(const QString& typed, bool readerOption)
{
    if (std::optional<QString> held = findMemberNumber(typed, readerOption)) return held;
    const std::optional<QString> number = memberCardNumber(typed, readerOption);
    if (!number || !canBeMemberNumber(*number)) return std::nullopt;
    // A member holds it and yet the text did not name him: it is the old card code of a member
    // given a card of the range, which is only a book's label now.
    if (memberNumberHeld(*number)) return std::nullopt;
    return number;
}

QString oldCardNamesNobody(const QString& typed)
{
    return quoted(typed.trimmed()) +
           QStringLiteral(" eski bir üye kartının barkodudur: bu üyeye yeni kart basıldığı için bu barkod artık yalnızca "
                          "bir kitap etiketi olarak okunur. Lütfen üyenin yeni kartını okutunuz.");
}

bool canBeMemberNumber(const QString& number)
{
    return allDigits(number) ? !valueLonger(number, kLongestMemberNumber) : number.trimmed().size() <= kLongestMemberNumber;
}

bool longerThanAnyNumber(const QString& typed) { return typed.trimmed().size() > kLongestNumber; }

QString bookNumberTooLongToFind(const QString& typed)
{
    return quoted(typed.trimmed()) +
           QStringLiteral(" kitap numarası 13 karakterden uzun olduğu için hiçbir kitabın numarası olamaz: "
                          "kısaltılan numara başka bir kitabın numarası olabilir.");
}

QString memberNumberTooLongToFind(const QString& typed)
{
    return quoted(typed.trimmed()) +
           QStringLiteral(" üye numarası 13 karakterden uzun olduğu için hiçbir üyenin numarası olamaz: "
                          "kısaltılan numara başka bir üyenin numarası olabilir.");
}

bool bookNumberTooLongForLabel(const QString& stored, bool readerOption)
{
    return valueLonger(stored, 12) && !printedBookCode(stored, readerOption) && !bookNumberHeld(stored);
}

QString paddedMemberNumber(const QString& number) { return number.trimmed().rightJustified(13, QLatin1Char('0')); }

QString shownMemberNumber(const QString& stored, bool newCard, bool readerOption)
{
    // Under the reader option a number in reader form is shown as a card's code: his new card's.
    if (newCard && readerOption) {
        if (const std::optional<QString> code = memberRangeCode(stored)) return *code;
    }
    return memberLookupText(stored, readerOption);
}

bool hasNewCard(Database& db, qint64 memberId)
{
    return db.scalar(QStringLiteral("SELECT yenikart FROM uye WHERE id=?"), {memberId}).toLongLong() != 0;
}

// Book labels that name one book alone

std::optional<QString> codeReadFirstAs(const QString& stored)
{
    if (stored.size() != kLongestNumber || stored.at(0) != QLatin1Char('0') || !allDigits(stored)) return std::nullopt;
    const QString code = ean13(stored.mid(1));
    if (code == stored) return std::nullopt;
    // Under either option a whole code is read first as "0" and its first twelve digits.
    for (const bool reader : {false, true})
        if (bookBarcodeLookups(code, reader).value(0) != stored) return std::nullopt;
    return code;
}

namespace {
std::optional<BookNamed> bookHolding(Database& db, const QString& stored, qint64 exceptId)
{
    const ResultSet rs = db.query(
        QStringLiteral("SELECT id, barkod, adi FROM kitap WHERE silindi=0 AND barkod=? AND id<>? ORDER BY id LIMIT 1"),
        {stored, exceptId});
    if (!rs.isOpen()) return std::nullopt;
    if (rs.count() == 0) return BookNamed{};
    return BookNamed{rs.at(0, 0).toLongLong(), rs.at(0, 1).toString(), rs.at(0, 2).toString()};
}

QString bookLine(const BookNamed& b) { return quoted(b.barkod) + QStringLiteral(" numaralı ") + quoted(b.adi.trimmed()); }
} // namespace

std::optional<BookNamed> labelTakenOverBy(Database& db, const QString& stored, qint64 exceptId)
{
    const std::optional<QString> code = codeReadFirstAs(stored.trimmed());
    // Only a book that holds the code as its own number prints it (a number with leading zeros
    // prints the code of its value); a code of the members' range is printed as text.
    if (!code || ean13(*code) != *code || isMemberRangeCode(*code)) return BookNamed{};
    return bookHolding(db, *code, exceptId);
}

QString labelTakenOverText(const QString& typed, const BookNamed& other)
{
    return quoted(typed.trimmed()) + QStringLiteral(" kitap numarası kaydedilemez: ") + bookLine(other) +
           QStringLiteral(" kitabının etiketindeki barkod okutulduğunda önce bu numara okunur, o etiket bu numaralı "
                          "kitabı gösterirdi. Lütfen başka bir numara giriniz.");
}

std::optional<LabelNamingAnother> labelNamesAnother(Database& db, const BookNamed& book)
{
    const QString code = book.barkod.trimmed();
    // Its labels carried the number itself only when the number is its own code.
    if (ean13(code) != code || isMemberRangeCode(code)) return std::nullopt;
    const QString first = bookBarcodeLookups(code, false).value(0);
    if (first == code) return std::nullopt;
    const std::optional<BookNamed> other = bookHolding(db, first, book.id);
    if (!other || other->id == 0) return std::nullopt;
    return LabelNamingAnother{book, *other};
}

std::optional<QList<LabelNamingAnother>> labelsNamingAnotherBook(Database& db)
{
    // A book whose number is its own code, whose reading ("0" and its first twelve digits)
    // another book holds.
    const ResultSet rs = db.query(QStringLiteral(
        "SELECT a.id, a.barkod, a.adi, b.id, b.barkod, b.adi FROM kitap a JOIN kitap b "
        "ON b.barkod = '0' || substr(a.barkod, 1, 12) AND b.id <> a.id "
        "WHERE a.silindi=0 AND b.silindi=0 AND length(a.barkod)=13 ORDER BY a.barkod, a.id, b.id"));
    if (!rs.isOpen()) return std::nullopt;
    QList<LabelNamingAnother> pairs;
    QList<qint64> seen;
    for (int r = 0; r < rs.count(); ++r) {
        const BookNamed a{rs.at(r, 0).toLongLong(), rs.at(r, 1).toString(), rs.at(r, 2).toString()};
        if (seen.contains(a.id) || ean13(a.barkod) != a.barkod || isMemberRangeCode(a.barkod)) continue;
        const BookNamed b{rs.at(r, 3).toLongLong(), rs.at(r, 4).toString(), rs.at(r, 5).toString()};
        if (b.barkod == a.barkod) continue;
        seen << a.id;
        pairs << LabelNamingAnother{a, b};
    }
    return pairs;
}

std::optional<QList<BookNamed>> labelsReadAsMemberCards(Database& db)
{
    const ResultSet rs = db.query(QStringLiteral(
        "SELECT id, barkod, adi FROM kitap WHERE silindi=0 AND (barkod LIKE '2%' OR barkod LIKE '02%') ORDER BY barkod, id"));
    if (!rs.isOpen()) return std::nullopt;
    QList<BookNamed> books;
    for (int r = 0; r < rs.count(); ++r) {
        const BookNamed b{rs.at(r, 0).toLongLong(), rs.at(r, 1).toString(), rs.at(r, 2).toString()};
        if (labelReadAsMemberCard(b.barkod)) books << b;
    }
    return books;
}

bool labelReadAsMemberCard(const QString& stored)
{
    if (!allDigits(stored)) return false;
    const QString code = ean13(stored);
    // The label printed before carried this code when a scan of it read back to the book.
    return isMemberRangeCode(code) && (code == stored || storedBookBarcode(code, true) == stored);
}

QString labelReadAsMemberCardText(const BookNamed& book)
{
    return bookLine(book) + QStringLiteral(" kitabının numarasının barkodu artık bir üye kartı olarak okunur: bu kitap için "
                                           "daha önce basılmış etiketler okutulduğunda kitabı bulmaz. Yeni etiketinde numarası "
                                           "barkod yerine yazı olarak basılır; eski etiketlerini değiştiriniz. Barkodlu bir "
                                           "etiket için Kitap Kayıt bölümünde kitaba yeni bir numara verip etiketini yeniden "
                                           "basınız.");
}

QString labelNamesAnotherText(const LabelNamingAnother& pair)
{
    return bookLine(pair.labelled) + QStringLiteral(" kitabının daha önce basılmış etiketleri artık ") + bookLine(pair.named) +
           QStringLiteral(" kitabı gösterir: etiketteki barkod okutulduğunda önce ") + quoted(pair.named.barkod) +
           QStringLiteral(" numarası okunur. Bu kitabın eski etiketlerini değiştiriniz; yeni etiketinde numarası barkod "
                          "yerine yazı olarak basılır.");
}

QString countCode(int count) { return ean13(QString::number(count)); }

std::optional<QString> printedBookCode(const QString& stored, bool readerOption, const NumberHeld& isHeld)
{
    if (!allDigits(stored)) return std::nullopt; // its code would be the code of its digits alone
    const QString code = ean13(stored);
    // A code of the members' range is a member's card at the desk, never this book's label.
    if (isMemberRangeCode(code)) return std::nullopt;
    return scansBack(stored, code, bookBarcodeLookups(code, readerOption), isHeld);
}

std::optional<QString> printedMemberCode(const QString& stored, bool readerOption, const NumberHeld& isHeld)
{
    // A number in reader form is printed in the member range, which names it alone.
    if (std::optional<QString> code = memberRangeCode(stored)) return code;
    if (!allDigits(stored)) return std::nullopt;
    const QString code = ean13(stored);
    return scansBack(stored, code, memberNumberLookups(code, readerOption), isHeld);
}

std::optional<QString> printedBookCode(const QString& stored, bool readerOption)
{
    return printedBookCode(stored, readerOption, bookNumberHeld);
}

std::optional<QString> printedMemberCode(const QString& stored, bool readerOption)
{
    return printedMemberCode(stored, readerOption, memberNumberHeld);
}

QString memberPhotoPath(qint64 memberId)
{
    return QDir(Paths::fotoDir()).filePath(md5Hex(memberId) + QStringLiteral(".jpg"));
}

// Storing

namespace {
NumberToStore refused(NumberRefusal why, const QString& reason) { return {QString(), why, reason}; }
} // namespace

NumberToStore bookNumberToStore(const QString& typed, bool readerOption)
{
    const QString t = typed.trimmed();
    if (t.isEmpty()) return refused(NumberRefusal::Empty, QStringLiteral("Lütfen Kitabın Barkod Numarasını Giriniz."));
    if (t.size() > kLongestNumber)
        return refused(NumberRefusal::TooLong,
                       quoted(t) + QStringLiteral(" kitap numarası 13 karakterden uzun olduğu için kaydedilemez: "
                                                  "kısaltılan numara başka bir kitabın numarası olabilir."));
    // A text that is no scan keeps its own number under either option.
    if (!readerOption || !allDigits(t)) return {storedBookBarcode(t, false), NumberRefusal::None, {}};
    // The stored form of a scanned code drops its last digit: only a check digit may go.
    if (!isScan(t))
        return refused(NumberRefusal::CheckDigit,
                       quoted(t) + QStringLiteral(" numarasının son hanesi barkodun kontrol hanesi değil. Barkod okuyucu "
                                                  "seçeneğiyle bu numara başka bir barkodun numarası olarak kaydedilirdi; "
                                                  "lütfen numarayı kontrol ediniz."));
    return {storedBookBarcode(t, true), NumberRefusal::None, {}};
}

QString bookNumberAsEntered(const QString& typed, bool readerOption)
{
    return readerOption && allDigits(typed.trimmed()) ? completedReaderCode(typed) : typed;
}

QString bookNumberSwitched(const QString& text, bool readerOption)
{
    const QString t = text.trimmed();
    if (readerOption) return allDigits(t) && t.size() <= 12 ? ean13(t) : text;
    return isValidEan13(t) ? storedBookBarcode(t, true) : text;
}

NumberToStore memberNumberToStore(const QString& typed, bool readerOption)
{
    const QString t = typed.trimmed();
    if (t.isEmpty()) return refused(NumberRefusal::Empty, QStringLiteral("Lütfen Üyenin Numarasını Giriniz."));
    // A card of the member range is stored as the number it carries under either option.
    if (const std::optional<QString> carried = memberOfRangeCode(t)) return {*carried, NumberRefusal::None, {}};
    if (!readerOption) {
        if (t.size() > kLongestMemberNumber)
            return refused(NumberRefusal::TooLong,
                           quoted(t) + QStringLiteral(" üye numarası 10 karakterden uzun olduğu için kaydedilemez: "
                                                      "kısaltılan numara başka bir üyenin numarası olabilir."));
        return {t, NumberRefusal::None, {}};
    }
    if (!allDigits(t))
        return refused(NumberRefusal::NotANumber,
                       QStringLiteral("Üye İşlemlerimde Barkod Okuyucu Kullanıyorum  seçenği işaretli iken\r\n"
                                      "Üye Numarası sayısal olmayan karakterler içeremez."));
    // A card of 12 or 13 digits is read as a scanned code whose last digit is dropped.
    if (t.size() >= 12 && t.size() <= kLongestNumber && !isScan(t))
        return refused(NumberRefusal::CheckDigit,
                       quoted(t) + QStringLiteral(" kart numarasının son hanesi barkodun kontrol hanesi değil. Barkod "
                                                  "okuyucu seçeneğiyle bu numara başka bir kartın numarası olarak "
                                                  "kaydedilirdi; lütfen numarayı kontrol ediniz."));
    const std::optional<QString> number = memberCardNumber(t, true);
    if (!number)
        return refused(NumberRefusal::TooLong,
                       quoted(t) + QStringLiteral(" numarasının üye numarası 10 haneden uzun olduğu için kaydedilemez: "
                                                  "kısaltılan numara başka bir üyenin numarası olur."));
    return {*number, NumberRefusal::None, {}};
}

} // namespace vk
