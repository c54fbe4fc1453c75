/*
 * Finds which books a number names and settles the case where it names two. booksHolding collects
 * the holders form by form, chooseBookByNumber takes the first for a scan, and chooseAmongBooks
 * asks the librarian about a typed number. The order of the ids carries meaning throughout:
 * position 0 is the label's book, position 1 the one found by its stored number.
 */
#include "shared/BookChoice.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "shared/Db.h"
#include "shared/Numbers.h"

namespace vk {

// Forms held by books 7, none, 7 and 12 give {7, 12}: a holder of 0 is skipped and a repeat keeps
// its first place. One failed look-up drops what was found so far, so a partial list cannot pass
// for a full answer.
std::optional<QList<qint64>> booksHolding(Database& db, const QStringList& forms, qint64 exceptId)
{
    QList<qint64> ids;
    for (const QString& form : forms) {
        const std::optional<qint64> id = bookHolder(db, form, exceptId);
        if (!id) return std::nullopt;
        if (*id && !ids.contains(*id)) ids << *id;
    }
    return ids;
}

std::optional<QList<qint64>> booksNamedBy(Database& db, const QString& typed, bool readerOption)
{
    return booksHolding(db, bookBarcodeLookups(typed, readerOption));
}

QString whichBookText(const QString& typed, const QString& labelBarcode, const QString& labelTitle,
                      const QString& storedBarcode, const QString& storedTitle)
{
    const QString crlf = QStringLiteral("\r\n");
    return typed.trimmed() + QStringLiteral(" iki kitabı gösteriyor:") + crlf + QStringLiteral("Etiketi bu olan kitap: (") +
           labelBarcode + QStringLiteral(") ") + labelTitle + crlf + QStringLiteral("Numarası bu olan kitap: (") +
           storedBarcode + QStringLiteral(") ") + storedTitle + crlf +
           QStringLiteral("Okutulan bir etiket her zaman kendi kitabını gösterir. Hangisini kastettiniz?");
}

BookChoice chooseBookByNumber(const QString& typed, bool readerOption, bool scanned, QWidget* parent)
{
    BookChoice c;
    Database* db = appDb();
    // Without an open connection the result is empty in the same way as after a failed look-up, so
    // both end as failed.
    const std::optional<QList<qint64>> ids = db ? booksNamedBy(*db, typed, readerOption) : std::nullopt;
    if (!ids) {
        c.failed = true;
        return c;
    }
    // A scan reads the label: the book of the first form.
    if (scanned) {
        // value(0) gives 0 on an empty list, which is the "no book" answer.
        c.id = ids->value(0);
        return c;
    }
    return chooseAmongBooks(typed, *ids, parent);
}

BookChoice chooseAmongBooks(const QString& typed, const QList<qint64>& books, QWidget* parent)
{
    BookChoice c;
    c.id = books.value(0);
    // None or one needs no question and no database, so asked stays false.
    if (books.size() < 2) return c;
    Database* db = appDb();
    auto titleOf = [&](qint64 id, QString& barcode, QString& name) {
        if (!db) return false;
        const ResultSet rs = db->query(QStringLiteral("SELECT barkod, adi FROM kitap WHERE id=?"), {id});
        if (!rs.isOpen() || rs.count() == 0) return false;
        barcode = rs.text(QStringLiteral("barkod"));
        name = rs.text(QStringLiteral("adi"));
        return true;
    };
    QString b1, n1, b2, n2;
    // Both titles are read before the box opens. On failure the id preset above goes back to 0, so
    // no book is chosen unasked.
    if (!titleOf(books.at(0), b1, n1) || !titleOf(books.at(1), b2, n2)) {
        c.failed = true;
        c.id = 0;
        return c;
    }
    MessageRequest r;
    r.text = whichBookText(typed, b1, n1, b2, n2);
    r.title = appTitle();
    r.icon = MsgIcon::Question;
    r.buttons = MsgButtons::YesNoCancel;
    r.captions = {QStringLiteral("&Etiketin Kitabı"), QStringLiteral("&Numaranın Kitabı"), QStringLiteral("İptal")};
    r.defaultButton = 2;
    c.asked = true;
    const MsgResult a = dialogs().message(r, parent);
    if (a == MsgResult::Yes) c.id = books.at(0);
    else if (a == MsgResult::No) c.id = books.at(1);
    else {
        // Any answer other than the two books lands here, and the preset id has to be cleared.
        c.id = 0;
        c.cancelled = true;
    }
    return c;
}

} // namespace vk
