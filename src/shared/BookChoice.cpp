#include "shared/BookChoice.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "shared/Db.h"
#include "shared/Numbers.h"

namespace vk {

std::optional<QList<qint64>> booksNamedBy(Database& db, const QString& typed, bool readerOption)
{
    QList<qint64> ids;
    for (const QString& form : bookBarcodeLookups(typed, readerOption)) {
        const std::optional<qint64> id = bookHolder(db, form);
        if (!id) return std::nullopt;
        if (*id && !ids.contains(*id)) ids << *id;
    }
    return ids;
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
    if (!db) {
        c.failed = true;
        return c;
    }
    const std::optional<QList<qint64>> ids = booksNamedBy(*db, typed, readerOption);
    if (!ids) {
        c.failed = true;
        return c;
    }
    if (ids->isEmpty()) return c;
    c.id = ids->first();
    if (ids->size() == 1 || scanned) return c;
    auto titleOf = [&](qint64 id, QString& barcode, QString& name) {
        const ResultSet rs = db->query(QStringLiteral("SELECT barkod, adi FROM kitap WHERE id=?"), {id});
        if (!rs.isOpen()) return false;
        barcode = rs.text(QStringLiteral("barkod"));
        name = rs.text(QStringLiteral("adi"));
        return true;
    };
    QString b1, n1, b2, n2;
    if (!titleOf(ids->at(0), b1, n1) || !titleOf(ids->at(1), b2, n2)) {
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
    if (a == MsgResult::Yes) c.id = ids->at(0);
    else if (a == MsgResult::No) c.id = ids->at(1);
    else {
        c.id = 0;
        c.cancelled = true;
    }
    return c;
}

} // namespace vk
