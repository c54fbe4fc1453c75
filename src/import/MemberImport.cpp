/*
 * Turns one worksheet row into an inserted or updated row of uye, or into a code that says why it
 * was refused. importRow settles the number first, then looks for its holder, then checks lengths
 * and the end date, and writes only when all of that has passed. The small helpers clean single
 * cells on the way, and failureTextOf turns a refusal code into a Turkish sentence.
 */
#include "import/MemberImport.h"

#include "platform/Database.h"
#include "platform/TurkishText.h"
#include "shared/Numbers.h"

namespace vk {

namespace {
// These values index the cells of a row and follow the order of fieldTable, so a field added or
// moved in one must be added or moved in the other.
enum Field { Number, Name, Surname, Gender, Class, End, Permanent, Vip, Active, Blocked };
// Stored in place of an empty name, surname or class.
const QString kNone = QStringLiteral("YOK");
} // namespace

// The lengths 10, 30, 30 and 10 are repeated as plain numbers in importRow and failureTextOf; a
// change here has to be made there too.
QList<ImportField> MemberImport::fieldTable()
{
    return {
        {QStringLiteral("Numarası"), 10},      {QStringLiteral("Adı"), 30},
        {QStringLiteral("Soyadı"), 30},        {QStringLiteral("Cinsiyeti"), SizeOwn},
        {QStringLiteral("Sınıfı"), 10},        {QStringLiteral("Üyelik Bitişi"), SizeOwn},
        {QStringLiteral("Süresiz Üye"), SizeYesNo}, {QStringLiteral("VIP Üye"), SizeYesNo},
        {QStringLiteral("Aktif Üye"), SizeYesNo},   {QStringLiteral("Bloke"), SizeYesNo},
    };
}

// Code 0 is a refusal (NumberTooLong), so a result must be compared with Accepted and not tested
// as true or false. A code without a sentence of its own gives an empty text.
QString MemberImport::failureTextOf(int code)
{
    const QString ending = QStringLiteral(" karakterden daha uzun olduğu için kaydedilemedi");
    switch (code) {
    case NumberTooLong: return QStringLiteral("Üye Numarası Alanı 10") + ending;
    case NameTooLong: return QStringLiteral("Üye Adı Alanı 30") + ending;
    case SurnameTooLong: return QStringLiteral("Üye Soyadı Alanı30") + ending;
    case ClassTooLong: return QStringLiteral("Üye Sınıfı Alanı 10") + ending;
    case NotADate: return QStringLiteral("Üyelik Bitiş Tarihi  Alanı geçerli bir tarih olmadığı için kaydedilemedi");
    case NumberTaken: return QStringLiteral("Aynı Numaraya sahip başka bir üye mevcut olduğu için kaydedilemedi");
    case NumberEmpty: return QStringLiteral("Üye Numarası Alanı boş olduğu için kaydedilemedi");
    case NumberNotANumber:
        return QStringLiteral("Üye Numarası Alanı barkod okuyucu seçeneğiyle bir sayı olmadığı için kaydedilemedi");
    case NumberCheckDigit:
        return QStringLiteral("Üye Numarası Alanındaki kart numarasının son hanesi geçerli bir EAN-13 kontrol hanesi "
                              "olmadığı için kaydedilemedi");
    case DatabaseFailure: return QStringLiteral("Veritabanı kaydı kabul etmediği için kaydedilemedi");
    default: return {};
    }
}

// The whole cell must match, so "Bay" is not taken for "Bayan". An empty or unknown word gives
// false, which importRow stores in bayan.
bool isWomanWord(const QString& cell)
{
    const QString u = trUpper(cell.trimmed());
    return u == u"B" || u == u"BAYAN" || u == u"K" || u == u"KIZ";
}

QDate importDate(const QString& cell)
{
    // Keeps what stands before the first space: "31.12.2025 00:00:00" is read as "31.12.2025".
    const QString t = cell.trimmed().section(u' ', 0, 0);
    for (const char* format : {"dd.MM.yyyy", "d.M.yyyy", "dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd", "d.M.yy"}) {
        QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid()) {
            // Only a two-digit year needs a century: before 30 it is this one's.
            const bool twoDigitYear = QByteArray(format).endsWith(".yy");
            // Qt reads a two-digit year as 19xx: "15.6.26" comes out as 1926 and is moved to 2026,
            // while "15.6.45" stays 1945. A year typed in full as 1926 is left alone.
            if (twoDigitYear && d.year() < 1930) d = d.addYears(100);
            return d;
        }
    }
    return {};
}

QString MemberImport::keyText(const QStringList& cells) const { return cells.value(Number).trimmed(); }

// A row shorter than the table gives empty texts here, because value() returns a default for a
// missing position.
QString MemberImport::nameText(const QStringList& cells) const
{
    return cells.value(Name).trimmed() + u' ' + cells.value(Surname).trimmed();
}

QString MemberImport::text(const QString& cell, int size) const
{
    QString t = cell.trimmed();
    // The cut can end just behind a space, hence the second trim: "Anasınıfı B" cut to 10
    // characters leaves "Anasınıfı " and becomes "Anasınıfı".
    if (t.size() > size) t = t.left(size).trimmed();
    if (t.isEmpty()) t = kNone;
    return cutAndCase(t, size, m_options.caseMode);
}

// The order of the checks decides which code a row with several mistakes gets. error must point to
// a string; it is filled for a refused number, an unreadable end date and a database failure, and
// left as it was for codes such as NumberTaken or NameTooLong.
int MemberImport::importRow(const QStringList& cells, QString* error)
{
    const QString typed = cells.value(Number).trimmed();
    if (typed.isEmpty()) return NumberEmpty;
    const NumberToStore number = memberNumberToStore(typed, m_options.readerOption);
    if (!number.ok()) {
        // A number is stored whole or not at all: cut or changed it would name another's card.
        *error = number.reason;
        switch (number.refusal) {
        case NumberRefusal::NotANumber: return NumberNotANumber;
        case NumberRefusal::CheckDigit: return NumberCheckDigit;
        case NumberRefusal::Empty: return NumberEmpty;
        default: return NumberTooLong;
        }
    }
    // The number as it is stored is the one looked for.
    const QString numara = cutAndCase(number.number, 10, m_options.caseMode);

    // No value means the query failed, 0 means nobody holds the number, and anything else is the
    // holder's id.
    const std::optional<qint64> found = memberHolder(m_db, numara);
    if (!found) {
        *error = m_db.lastError();
        return DatabaseFailure;
    }
    const qint64 existing = *found;
    if (!existing) {
        // A member whom the number, typed or scanned, would find under another form holds it
        // too, and is no other member's to overwrite.
        QStringList otherForms = memberNumberLookups(typed, m_options.readerOption);
        // The stored form was already looked up above, so only the remaining forms are asked for.
        otherForms.removeIf([&](const QString& form) { return form.compare(numara, Qt::CaseInsensitive) == 0; });
        const std::optional<qint64> other = memberHolder(m_db, otherForms);
        if (!other) {
            *error = m_db.lastError();
            return DatabaseFailure;
        }
        if (*other) return NumberTaken;
    }
    // Overwriting is possible only for a holder found under the stored form; one found under
    // another form was refused above, whatever the option says.
    if (existing && !m_options.overwrite) return NumberTaken;

    const QDate end = importDate(cells.value(End));
    // An end date that names no day ("31.02.2026", "00.00.0000", "yarın") is a mistake in
    // the sheet, not a membership without end: the row is listed with the cell, never stored
    // without it.
    const QString endCell = cells.value(End).trimmed();
    // Separates an empty cell from one with unreadable text. An empty cell may pass: a new member
    // then gets a null bitis and an existing one keeps the old date.
    const bool endNamesNoDay = !end.isValid() && !endCell.isEmpty();
    const auto notADate = [&] {
        if (endNamesNoDay) *error = QStringLiteral("Üyelik bitişi \"%1\" bir gün, ay ve yıl olarak okunamadı.").arg(endCell);
        return NotADate;
    };
    // In strict mode a name of 35 characters is refused here; otherwise text() below keeps its
    // first 30. A new member also needs an end date in this mode, whereas an existing one can fall
    // back on the date already stored.
    if (m_options.refuseTooLong) {
        if (cells.value(Name).trimmed().size() > 30) return NameTooLong;
        if (cells.value(Surname).trimmed().size() > 30) return SurnameTooLong;
        if (cells.value(Class).trimmed().size() > 10) return ClassTooLong;
        if (!existing && !end.isValid()) return notADate();
    }
    if (endNamesNoDay) return notADate();

    const QString ad = text(cells.value(Name), 30);
    const QString soyadi = text(cells.value(Surname), 30);
    const QString sinif = text(cells.value(Class), 10);
    // The order is bayan, suresiz, vip, aktif, bloke, and both statements below list their columns
    // in that order.
    const QVariantList flags = {isWomanWord(cells.value(Gender)), isYesWord(cells.value(Permanent)),
                                isYesWord(cells.value(Vip)), isYesWord(cells.value(Active)),
                                isYesWord(cells.value(Blocked))};
    const QString stamp = dbDateTime(m_options.now);
    const QString user = m_options.user.trimmed().left(30);
    bool ok;
    if (!existing) {
        // A new member starts with the "previous" columns numara2, ad2 and soyadi2 equal to the
        // current ones.
        QVariantList params = {numara, ad, soyadi, numara, ad, soyadi, sinif,
                               end.isValid() ? QVariant(dbDate(end)) : QVariant()};
        params += flags;
        params += {user, stamp};
        ok = m_db.exec(QStringLiteral("INSERT INTO uye (numara, ad, soyadi, numara2, ad2, soyadi2, sinif, bitis, bayan, "
                                      "suresiz, vip, aktif, bloke, olusturan, kayittar) "
                                      "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                       params);
    } else {
        // The edit trail keeps the member's previous number and names.
        QVariantList params = {numara, ad, soyadi, sinif};
        params += flags;
        params += {user, stamp, user, dbDate(m_options.now.date())};
        params += {end.isValid() ? QVariant(dbDate(end)) : QVariant(), existing};
        // SQL reads every right-hand side from the row as it was, so numara2, ad2 and soyadi2 take
        // the old values although the same statement replaces them. coalesce keeps the stored
        // bitis when the sheet gave no date.
        ok = m_db.exec(QStringLiteral("UPDATE uye SET numara2=numara, ad2=ad, soyadi2=soyadi, numara=?, ad=?, soyadi=?, "
                                      "sinif=?, bayan=?, suresiz=?, vip=?, aktif=?, bloke=?, olusturan=?, kayittar=?, "
                                      "silen=?, silinme=?, bitis=coalesce(?, bitis) WHERE id=?"),
                       params);
        // An update that matches no row is no SQL error, so the count is checked as well: exactly
        // one member must have changed.
        ok = ok && m_db.changes() == 1;
    }
    if (!ok) {
        *error = m_db.lastError();
        return DatabaseFailure;
    }
    return Accepted;
}

} // namespace vk
