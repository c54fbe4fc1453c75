#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vk {

class Database;

// A title as it is stored in `kitap`. Texts are stored trimmed; the number is the
// stored form (storedBookBarcode).
struct TitleRecord {
    QString barkod;
    QString adi;
    QString isbn;
    QString yazari;
    QString yayinevi;
    QString turu;
    QString demirbas;
    QString dolap;
    QString aciklama;
    qint64 basim = 0;
    qint64 sayfa = 0;
    QDate kayittar;         // the record date
    QString olusturan;      // the user who entered the title
    bool fotokopi = false;  // not lent for photocopying
    bool sabit = false;     // not for loan
    bool vip = false;       // VIP members only
    bool isaretli = false;  // put in the work basket (only ever set, never cleared, by a save)
};

// One copy of a title as the book entry window's copy list holds it: its copy number,
// its status code (see CopyList.h) and its row in `kodlist` (0 for a copy with no row).
struct CopyEntry {
    QString number;
    int code = 0;
    qint64 rowId = 0;
};

// A stored title with its copies that are not deleted, in copy-number order.
struct StoredTitle {
    TitleRecord record;
    QString basimText; // the edition as stored (text, may be empty)
    QString sayfaText; // the page count as stored (text, may be empty)
    QString adetText;  // the copy count as stored
    struct Copy {
        qint64 rowId = 0;
        QString number;
        bool onLoan = false;
        bool lost = false;
        bool worn = false;
    };
    std::vector<Copy> copies;
};

// What a save did.
struct TitleSaveResult {
    enum Status { Saved, BarcodeTaken, Failed };
    Status status = Failed;
    qint64 titleId = 0; // the saved title's id
    explicit operator bool() const { return status == Saved; }
};

// The titles and their copies: loading and saving a title with its copies in one
// transaction, the automatic book-number counter, and the lookup lists of the entry
// boxes. No widgets: the book entry window and the spreadsheet import both use it.
class TitleStore {
public:
    explicit TitleStore(Database& db) : m_db(db) {}

    // Adds the copy table's flag columns that older databases lack, and the counter row.
    void prepareSchema();

    // The automatic-number counter (sira.sira); the next automatic number is one more.
    qint64 counter() const;
    // Sets the counter so that the next automatic number is `next`. False on failure.
    bool continueCounterAt(qint64 next);

    // Whether a title that is not deleted (other than `exceptId`) holds the stored
    // number; nothing when the question could not be asked.
    std::optional<bool> barcodeTaken(const QString& barkod, qint64 exceptId = 0) const;
    // The first title that is not deleted (other than `exceptId`) with that title text; 0
    // for none, nothing when the question could not be asked. (Which title holds a number
    // is the number module's bookHolder.)
    std::optional<qint64> titleNamed(const QString& adi, qint64 exceptId) const;

    // Saves a new title (editId 0) with its copies, or the edit of title editId: the
    // title row, the counter (new titles only), the copies added, taken out (those the
    // edit marked) and the lost and worn marks, all in one transaction. `today` dates
    // the removals, `user` signs them.
    TitleSaveResult save(const TitleRecord& title, const std::vector<CopyEntry>& copies, qint64 editId,
                         const QString& user, const QDate& today);

    // The title `id` with its copies; nothing when there is no such title.
    std::optional<StoredTitle> load(qint64 id) const;

    // Marks a stored copy as taken out by the edit in progress (the next save deletes
    // it), or takes every such mark back. False on failure.
    bool markCopyTakenOut(qint64 rowId, qint64 titleId);
    bool releaseTakenOutMarks();

    // The distinct non-empty values of a lookup column of the titles that are not
    // deleted, in Turkish order: "yazari", "yayinevi", "turu", "dolap".
    QStringList lookupList(const QString& column) const;
    // Titles that are not deleted.
    qint64 titleCount() const;

private:
    Database& m_db;
};

} // namespace vk
