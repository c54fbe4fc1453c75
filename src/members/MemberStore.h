#pragma once
#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

namespace vk {

// One member row as the member window reads and writes it.
struct MemberRecord {
    qint64 id = 0;          // 0 for a member not stored yet
    QString numara;         // stored form (memberCardNumber)
    QString ad;
    QString soyadi;
    QString sinif;
    QDate bitis;
    bool suresiz = false;
    bool vip = false;
    bool aktif = false;
    bool bloke = false;
    bool bayan = false;
    qint64 profilId = 0;    // 0: the general settings
    bool isaretli = false;  // read; a save only ever sets the mark (see MemberStore::save)
    QString telefon;
    QString eposta;
    QString adres;
};

// What a save does with the member's photo file.
struct MemberPhoto {
    enum Action {
        Keep,      // the stored file stays as it is
        Remove,    // the file is deleted (a missing file is no error)
        StoreImage // `image` is stored as the photo store takes pictures in: fitted, as a JPEG of `quality` (clamped to 1..100)
    } action = Keep;
    QImage image;
    int quality = 90;
};

// The data work of the member window: loading, the uniqueness test and the save of
// one member with its edit trail, in one transaction. Widget-free.
class MemberStore {
public:
    // PhotoFailed: the photo could not be staged (a full disk), so
    // nothing was saved.
    enum class Status { Saved, NoPermission, NumberTaken, TooLong, NotFound, Failed, PhotoFailed };
    struct Result {
        Status status = Status::Failed;
        qint64 id = 0;          // the member's id once saved
        bool photoStored = true; // false when the row was saved but its photo could not be put in place yet (the next start does)
    };

    // Adds the contact columns to an older member table; errors are ignored.
    static void ensureContactColumns();
    static std::optional<MemberRecord> load(qint64 id);
    // Id of the member not deleted whose number is `numara` (letter case ignored), 0 for none.
    static qint64 idByNumber(const QString& numara);
    // True when a member not deleted other than `exceptId` holds the number (letter case ignored).
    static bool numberTaken(const QString& numara, qint64 exceptId);
    // True when one of the stored forms (memberNumberLookups) is held by such a member.
    static bool numberTaken(const QStringList& forms, qint64 exceptId);
    // The distinct classes or groups of every member row, in Turkish order.
    static QStringList classes();
    // True when the logged-in user may enter and edit members (permission 1 or administrator).
    static bool mayEdit();

    // Inserts (id 0) or updates the member and keeps the edit trail: a new row gets its
    // own number and names as the trail; an update moves the row's present number and
    // names there and names the editor and today. Every save names the saver and today.
    // `markBasket` puts the member into the work basket; otherwise the mark stays as it was.
    // The row and the photo change together: the photo is staged before the row
    // commits and put in place right after; a start after a crash finds the old row
    // and photo or the new ones.
    static Result save(const MemberRecord& member, bool markBasket, const MemberPhoto& photo);
};

} // namespace vk
