#include "import/BookImport.h"

#include <algorithm>
#include <cmath>
#include "catalogue/CopyList.h"
#include "catalogue/TitleStore.h"
#include "platform/Database.h"
#include "shared/Numbers.h"
#include "shared/TextRules.h"

namespace vk {

namespace {
enum Field { Barcode, Name, Isbn, Type, Author, Publisher, Year, Inventory, Shelf, Count, Pages, Copying, NotForLoan, Vip, Notes };
const QString kNone = QStringLiteral("--YOK--");

bool readsAsNumber(const QString& text)
{
    bool ok = false;
    QString t = text.trimmed();
    t.replace(u',', u'.');
    t.toDouble(&ok);
    return ok;
}

// A cell of a number field that a librarian would read as a number: digits with a sign,
// a decimal point or comma, and blanks between them; never a word ("iki", "nan", "1e3").
bool holdsANumber(const QString& cell)
{
    QString t = cell;
    t.remove(u' ');
    if (std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c.isLetter(); })) return false;
    return readsAsNumber(t);
}
} // namespace

QList<ImportField> BookImport::fieldTable()
{
    return {
        {QStringLiteral("Barkod"), SizeBarcode},
        {QStringLiteral("Kitap Adı"), 255},
        {QStringLiteral("ISBN"), 30},
        {QStringLiteral("Türü"), 50},
        {QStringLiteral("Yazarı"), 40},
        {QStringLiteral("Yayın Evi"), 50},
        {QStringLiteral("Basım Yılı"), SizeNumber},
        {QStringLiteral("Demirbaş Numarası"), 20},
        {QStringLiteral("Bulunduğu Dolap"), 50},
        {QStringLiteral("Adeti"), SizeNumber},
        {QStringLiteral("Sayfa Sayısı"), SizeNumber},
        {QStringLiteral("Fotokopiye Verilemez"), SizeYesNo},
        {QStringLiteral("Ödünç Verilemez"), SizeYesNo},
        {QStringLiteral("VIP Üyeler Alabilir"), SizeYesNo},
        {QStringLiteral("Açıklama"), SizeOwn},
    };
}

QString BookImport::failureTextOf(int code)
{
    const QString ending = QStringLiteral(" karakterden daha uzun olduğu için kaydedilemedi");
    switch (code) {
    case BarcodeTaken: return QStringLiteral("Aynı Barkoda sahip başka bir kayıt mevcut olduğu için kaydedilemedi");
    case NameTooLong: return QStringLiteral("Kitap Adı Alanı 255") + ending;
    case IsbnTooLong: return QStringLiteral("Kitap ISBN Alanı 30") + ending;
    case TypeTooLong: return QStringLiteral("Kitap Türü Alanı 50") + ending;
    case AuthorTooLong: return QStringLiteral("Kitap Yazarı Alanı 40") + ending;
    case PublisherTooLong: return QStringLiteral("Kitap Yayınevi Alanı 50") + ending;
    case InventoryTooLong: return QStringLiteral("Kitap Demirbaş Numarası Alanı 20") + ending;
    case ShelfTooLong: return QStringLiteral("Kitabın Bulunduğu Dolap Alanı 50") + ending;
    case NameTaken: return QStringLiteral("Aynı İsme sahip başka bir kayıt mevcut olduğu için kaydedilemedi");
    case BarcodeEmpty: return QStringLiteral("Barkod Alanı boş olduğu için kaydedilemedi");
    case NameEmpty: return QStringLiteral("Kitap Adı Alanı boş olduğu için kaydedilemedi");
    case BarcodeNotANumber: return QStringLiteral("Barkod Alanı yalnızca rakamlardan oluşmadığı için kaydedilemedi");
    case BarcodeCheckDigit:
        return QStringLiteral("Barkod okuyucu kutusu işaretli olduğu için Barkod Alanı kitabın etiketinden okutulmuş bir "
                              "barkod olarak okundu ve son hanesi barkodun kontrol hanesi olmadığı için kaydedilemedi");
    case BarcodeTooLong: return QStringLiteral("Barkod Alanı 13 haneden uzun olduğu için kaydedilemedi");
    case LabelTakenOver:
        return QStringLiteral("Başka bir kitabın etiketindeki barkod okutulduğunda önce bu numara okunacağı için "
                              "kaydedilemedi");
    case YearNotANumber: return QStringLiteral("Basım Yılı Alanına sayı girilmediği için kaydedilemedi");
    case CountNotANumber: return QStringLiteral("Adeti Alanına sayı girilmediği için kaydedilemedi");
    case PagesNotANumber: return QStringLiteral("Sayfa Sayısı Alanına sayı girilmediği için kaydedilemedi");
    case DatabaseFailure: return QStringLiteral("Veritabanı kaydı kabul etmediği için kaydedilemedi");
    default: return {};
    }
}

namespace {
// The number a barcode cell holds: blanks between its digits ("12 34") are passed over.
// Nothing else is taken away: a number longer than any is refused whole, as book entry
// refuses it, and never shortened into another book's number.
QString numberOfCell(const QString& cell)
{
    QString t = cell.trimmed();
    const bool digitsAndBlanks =
        std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c == u' ' || (c >= u'0' && c <= u'9'); });
    if (digitsAndBlanks) t.remove(u' ');
    return t;
}
} // namespace

QString BookImport::readAsScannedLabel(const QString& number)
{
    return QLatin1Char('"') + number +
           QStringLiteral("\" numarası, \"Kitap İşlemlerimde Barkod Okuyucu Kullanıyorum\" kutusu işaretli olduğu için "
                          "kitabın etiketinden okutulmuş bir barkod olarak okundu ve son hanesi barkodun kontrol hanesi "
                          "değil. Listedeki numaralar kitapların etiketinden okutulmadıysa kutunun işaretini kaldırıp "
                          "aktarmayı yeniden başlatınız.");
}

QString BookImport::storedBarcode(const QString& cell, bool readerOption, int* code, QString* reason)
{
    const QString digits = numberOfCell(cell);
    // A sheet's book numbers are numbers: a text with letters is refused, not made one.
    if (!std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        if (code) *code = BarcodeNotANumber;
        return {};
    }
    const NumberToStore number = bookNumberToStore(digits, readerOption);
    if (number.ok()) return number.number;
    if (code)
        *code = number.refusal == NumberRefusal::CheckDigit ? BarcodeCheckDigit
                : number.refusal == NumberRefusal::TooLong  ? BarcodeTooLong
                                                            : BarcodeEmpty;
    if (reason) {
        // Only the reader box reads a number as a scanned label: a sheet of ordinary numbers
        // fails row by row under it, so each row says what to change instead of asking to
        // check a number that is right.
        *reason = number.refusal == NumberRefusal::CheckDigit ? readAsScannedLabel(digits) : number.reason;
    }
    return {};
}

QString BookImport::keyText(const QStringList& cells) const { return cells.value(Barcode).trimmed(); }
QString BookImport::nameText(const QStringList& cells) const { return cells.value(Name).trimmed(); }

int BookImport::importRow(const QStringList& raw, QString* error)
{
    QStringList cells;
    for (const QString& c : raw) cells << c.trimmed();
    while (cells.size() <= Notes) cells << QString();
    if (cells[Barcode].isEmpty()) return BarcodeEmpty;
    if (cells[Name].isEmpty()) return NameEmpty;

    int invalid = Accepted;
    const QString barkod = storedBarcode(cells[Barcode], m_options.readerOption, &invalid, error);
    if (barkod.isEmpty()) return invalid;
    TitleStore store(m_db);
    qint64 target = 0;
    const std::optional<qint64> sameBarcode = bookHolder(m_db, barkod);
    if (!sameBarcode) {
        *error = m_db.lastError();
        return DatabaseFailure;
    }
    if (*sameBarcode) {
        if (!m_options.overwriteBarcode) return BarcodeTaken;
        target = *sameBarcode;
    } else {
        // A title stored in another form of the same printed code is the one a scan of
        // this number finds: the number is taken, and that title is no other's to overwrite.
        QStringList forms = bookBarcodeLookups(numberOfCell(cells[Barcode]), m_options.readerOption);
        forms.removeAll(barkod);
        const std::optional<qint64> otherForm = bookHolder(m_db, forms);
        if (!otherForm) {
            *error = m_db.lastError();
            return DatabaseFailure;
        }
        if (*otherForm) {
            // Another book's printed label is read first as this number: named, as book entry names it.
            const std::optional<BookNamed> label = labelTakenOverBy(m_db, barkod);
            if (label && label->id == *otherForm) {
                *error = labelTakenOverText(numberOfCell(cells[Barcode]), *label);
                return LabelTakenOver;
            }
            return BarcodeTaken;
        }
    }
    if (!target && m_options.sameName != SameName::AddAgain) {
        const std::optional<qint64> sameName = store.titleNamed(cells[Name], 0);
        if (!sameName) {
            *error = m_db.lastError();
            return DatabaseFailure;
        }
        if (*sameName) {
            if (m_options.sameName == SameName::Refuse) return NameTaken;
            target = *sameName;
        }
    }
    // The number may not be what another book's printed label is read as first: that label
    // would lend this title from now on. A title that already holds it keeps it.
    if (target == 0 || bookHolder(m_db, barkod).value_or(0) != target) {
        const std::optional<BookNamed> other = labelTakenOverBy(m_db, barkod, target);
        if (!other) {
            *error = m_db.lastError();
            return DatabaseFailure;
        }
        if (other->id) {
            *error = labelTakenOverText(numberOfCell(cells[Barcode]), *other);
            return LabelTakenOver;
        }
    }
    if (m_options.refuseTooLong) {
        // Field by field in the order of the sheet's fields: a text longer than its field,
        // or a letter or word where a number belongs, fails the row.
        const QList<ImportField> table = fieldTable();
        for (int n = Name; n <= Notes; ++n) {
            if (table[n].size > 0 && cells[n].size() > table[n].size) return n;
            if (table[n].size == SizeNumber && !cells[n].isEmpty() && !holdsANumber(cells[n])) {
                *error = QStringLiteral("%1 alanında \"%2\" yazıyor; bu alana rakamlarla bir sayı yazılmalıdır.")
                             .arg(table[n].title, cells[n]);
                return n == Year ? YearNotANumber : n == Count ? CountNotANumber : PagesNotANumber;
            }
        }
    }

    const auto text = [&](int field) {
        const int size = fieldTable()[field].size;
        return cells[field].isEmpty() ? applyTextCase(kNone, m_options.caseMode)
                                      : cutAndCase(cells[field], size, m_options.caseMode);
    };
    TitleRecord t;
    t.barkod = barkod;
    t.adi = cutAndCase(cells[Name], 255, m_options.caseMode);
    t.isbn = text(Isbn);
    t.turu = text(Type);
    t.yazari = text(Author);
    t.yayinevi = text(Publisher);
    t.demirbas = text(Inventory);
    t.dolap = text(Shelf);
    t.basim = readsAsNumber(cells[Year]) ? qint64(std::llround(leadingNumber(cells[Year]))) : 0;
    t.sayfa = qint64(leadingNumber(cells[Pages]));
    t.fotokopi = isYesWord(cells[Copying]);
    t.sabit = isYesWord(cells[NotForLoan]);
    t.vip = isYesWord(cells[Vip]);
    t.aciklama = cells[Notes];
    t.olusturan = m_options.user.trimmed().left(30);
    t.kayittar = m_options.today;

    std::vector<CopyEntry> copies;
    if (!target) {
        const double wanted = leadingNumber(cells[Count]);
        const int count = wanted > 0 ? int(qMin(std::nearbyint(wanted), 32767.0)) : 1;
        for (int k = 1; k <= qMax(1, count); ++k) copies.push_back({QString::number(k), 0, 0});
    } else {
        // An overwritten title keeps its copies as they are.
        const std::optional<StoredTitle> stored = store.load(target);
        if (!stored) {
            *error = m_db.lastError();
            return DatabaseFailure;
        }
        t.isaretli = stored->record.isaretli;
        for (const StoredTitle::Copy& c : stored->copies)
            copies.push_back({c.number, copyStatusCode(c.onLoan, c.lost, c.worn), c.rowId});
    }
    const TitleSaveResult saved = store.save(t, copies, target, m_options.user, m_options.today);
    if (saved.status == TitleSaveResult::BarcodeTaken) return BarcodeTaken;
    if (!saved) {
        *error = m_db.lastError();
        return DatabaseFailure;
    }
    return Accepted;
}

} // namespace vk
