#include "shared/Numbers.h"
#include "platform/Paths.h"
#include "shared/Db.h"
#include "shared/Ean13.h"
#include "shared/Md5.h"
#include <QDir>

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

QStringList bookBarcodeLookups(const QString& typed, bool readerOption)
{
    const QString t = typed.trimmed();
    const QString asStored = storedBookBarcode(t, false);
    const bool scan = allDigits(t) && (t.size() < 13 || isValidEan13(t));
    if (readerOption) {
        if (!scan) return {asStored};
        QStringList forms{storedBookBarcode(t, true)};
        if (!forms.contains(asStored)) forms << asStored;
        return forms;
    }
    QStringList forms{asStored};
    if (isValidEan13(t) && !forms.contains(storedBookBarcode(t, true))) forms << storedBookBarcode(t, true);
    return forms;
}

std::optional<QString> bookBarcodeSymbol(const QString& stored)
{
    const QString code = ean13(stored);
    // Without the option a scanned code finds its book unchanged; with it, in its scanned form.
    if (code == stored || storedBookBarcode(code, true) == stored) return code;
    return std::nullopt;
}

QString bookLookupText(const QString& stored, bool readerOption)
{
    return readerOption ? bookBarcodeSymbol(stored).value_or(stored) : stored;
}

std::optional<QString> memberCardNumber(const QString& typed, bool readerOption)
{
    QString t = typed.trimmed();
    if (!readerOption) return t;
    // A card's code has 13 digits; a longer text would have to be cut to name anybody.
    if (!allDigits(t) || t.size() > 13) return std::nullopt;
    if (t.size() == 12) t = QLatin1Char('0') + t;
    else if (t.size() < 13) t = ean13(t);
    t = withoutLeadingZeros(t);
    t.chop(1); // the EAN-13 check digit
    t = t.isEmpty() ? QStringLiteral("0") : withoutLeadingZeros(t);
    // A number of more than 10 digits is no member number: it is never cut to another's.
    if (t.size() > 10) return std::nullopt;
    return t;
}

bool isReaderMemberNumber(const QString& stored)
{
    return allDigits(stored) && memberCardNumber(ean13(stored), true) == stored;
}

QStringList memberNumberLookups(const QString& typed, bool readerOption)
{
    QStringList forms{typed.trimmed()};
    if (readerOption) {
        const std::optional<QString> stored = memberCardNumber(typed, true);
        if (stored && !forms.contains(*stored)) forms << *stored;
    }
    return forms;
}

std::optional<QString> memberBarcodeSymbol(const QString& stored)
{
    if (isReaderMemberNumber(stored)) return ean13(stored);
    return std::nullopt;
}

std::optional<QString> firstHeldForm(const QStringList& forms, const NumberHeld& held)
{
    for (const QString& form : forms)
        if (held(form)) return form;
    return std::nullopt;
}

namespace {
bool held(const char* sql, const QString& stored)
{
    Database* db = appDb();
    if (!db) return false;
    const ResultSet rs = db->query(QString::fromLatin1(sql), {stored});
    return rs.isOpen() && rs.count() > 0;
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

bool bookNumberHeld(const QString& stored)
{
    return held("SELECT id FROM kitap WHERE silindi=0 AND barkod=? LIMIT 1", stored);
}

bool memberNumberHeld(const QString& stored)
{
    return held("SELECT id FROM uye WHERE silindi=0 AND numara=? LIMIT 1", stored);
}

std::optional<QString> findBookNumber(const QString& typed, bool readerOption)
{
    return firstHeldForm(bookBarcodeLookups(typed, readerOption), bookNumberHeld);
}

std::optional<QString> findMemberNumber(const QString& typed, bool readerOption)
{
    return firstHeldForm(memberNumberLookups(typed, readerOption), memberNumberHeld);
}

std::optional<QString> printedBookCode(const QString& stored, bool readerOption, const NumberHeld& isHeld)
{
    if (!allDigits(stored)) return std::nullopt; // its code would be the code of its digits alone
    const QString code = ean13(stored);
    return scansBack(stored, code, bookBarcodeLookups(code, readerOption), isHeld);
}

std::optional<QString> printedMemberCode(const QString& stored, bool readerOption, const NumberHeld& isHeld)
{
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

QString quoted(const QString& number) { return QLatin1Char('"') + number + QLatin1Char('"'); }
} // namespace

NumberToStore bookNumberToStore(const QString& typed, bool readerOption)
{
    const QString t = typed.trimmed();
    if (t.isEmpty()) return refused(NumberRefusal::Empty, QStringLiteral("Lütfen Kitabın Barkod Numarasını Giriniz."));
    if (t.size() > 13)
        return refused(NumberRefusal::TooLong,
                       quoted(t) + QStringLiteral(" kitap numarası 13 karakterden uzun olduğu için kaydedilemez: "
                                                  "kısaltılan numara başka bir kitabın numarası olabilir."));
    // A text that is no scan keeps its own number under either option.
    if (!readerOption || !allDigits(t)) return {storedBookBarcode(t, false)};
    // The stored form of a scanned code drops its last digit: only a check digit may go.
    if (t.size() >= 12 && !isValidEan13(t.rightJustified(13, QLatin1Char('0'))))
        return refused(NumberRefusal::CheckDigit,
                       quoted(t) + QStringLiteral(" numarasının son hanesi barkodun kontrol hanesi değil. Barkod okuyucu "
                                                  "seçeneğiyle bu numara başka bir barkodun numarası olarak kaydedilirdi; "
                                                  "lütfen numarayı kontrol ediniz."));
    return {storedBookBarcode(t, true)};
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
    if (!readerOption) {
        if (t.size() > 10)
            return refused(NumberRefusal::TooLong,
                           quoted(t) + QStringLiteral(" üye numarası 10 karakterden uzun olduğu için kaydedilemez: "
                                                      "kısaltılan numara başka bir üyenin numarası olabilir."));
        return {t};
    }
    if (!allDigits(t))
        return refused(NumberRefusal::NotANumber,
                       QStringLiteral("Üye İşlemlerimde Barkod Okuyucu Kullanıyorum  seçenği işaretli iken\r\n"
                                      "Üye Numarası sayısal olmayan karakterler içeremez."));
    const std::optional<QString> number = memberCardNumber(t, true);
    if (!number)
        return refused(NumberRefusal::TooLong,
                       quoted(t) + QStringLiteral(" numarasının üye numarası 10 haneden uzun olduğu için kaydedilemez: "
                                                  "kısaltılan numara başka bir üyenin numarası olur."));
    // A card of 12 digits or more is read as a scanned code whose last digit is dropped.
    if (t.size() >= 12 && !isValidEan13(withoutLeadingZeros(t).rightJustified(13, QLatin1Char('0'))))
        return refused(NumberRefusal::CheckDigit,
                       quoted(t) + QStringLiteral(" kart numarasının son hanesi barkodun kontrol hanesi değil. Barkod "
                                                  "okuyucu seçeneğiyle bu numara başka bir kartın numarası olarak "
                                                  "kaydedilirdi; lütfen numarayı kontrol ediniz."));
    return {*number};
}

} // namespace vk
