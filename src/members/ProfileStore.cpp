/*
 * Reads and writes the rows of uyeprofil and the profilId link in uye that ties a member to one of
 * them. Every method fetches the database anew through appDb() and keeps nothing between calls.
 * The three writes share one path: permission, then database, then a transaction in which the
 * checks and the change run together, and Done only after the commit. A Result starts as Failed,
 * so an early return without a status of its own reports a plain failure.
 */
#include "members/ProfileStore.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "shared/Db.h"
#include "shared/Session.h"

namespace vk {

namespace {
constexpr int kPermissionMembers = 1;

ProfileStore::Result refused(ProfileStore::Status status)
{
    ProfileStore::Result r;
    r.status = status;
    return r;
}
} // namespace

QList<LoanProfile> ProfileStore::active()
{
    QList<LoanProfile> list;
    Database* db = appDb();
    if (!db) return list;
    // The date and user columns are left out. Without a database the list is empty, just as when
    // no profile is active.
    ResultSet rs = db->query(QStringLiteral("select id, profil, gun, gecikme, sayi from uyeprofil where silindi=false "
                                            "order by profil"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        LoanProfile p;
        p.id = rs.integer(QStringLiteral("id"));
        p.profil = rs.text(QStringLiteral("profil")).trimmed();
        p.gun = int(rs.integer(QStringLiteral("gun")));
        p.gecikme = Money::fromKurus(rs.integer(QStringLiteral("gecikme")));
        p.sayi = int(rs.integer(QStringLiteral("sayi")));
        list << p;
    }
    return list;
}

int ProfileStore::activeCount()
{
    Database* db = appDb();
    return db ? int(db->scalar(QStringLiteral("select count(*) from uyeprofil where silindi=false")).toLongLong()) : 0;
}

bool ProfileStore::nameTaken(const QString& name, qint64 exceptId)
{
    Database* db = appDb();
    if (!db) return false;
    // The id test lets a profile keep its own name when it is saved again. A new profile passes 0.
    return db->scalar(QStringLiteral("select count(*) as Rsayi from uyeprofil where silindi=false and profil=? and id<>?"),
                      {name.trimmed(), exceptId})
               .toLongLong() > 0;
}

qint64 ProfileStore::memberCount(qint64 profileId)
{
    Database* db = appDb();
    if (!db) return 0;
    // A null profilId and a stored 0 count alike, so profileId 0 finds both kinds of member.
    return db->scalar(QStringLiteral("select count(*) as profilSayi from uye where silindi=false and "
                                     "ifnull(profilId,0)=?"),
                      {profileId})
        .toLongLong();
}

bool ProfileStore::mayEdit() { return hasPermission(kPermissionMembers); }

ProfileStore::Result ProfileStore::save(const LoanProfile& profile)
{
    Result r;
    if (!mayEdit()) return refused(Status::NoPermission);
    Database* db = appDb();
    if (!db) return r;
    const QString name = profile.profil.trimmed();
    if (name.isEmpty()) {
        r.status = Status::EmptyName;
        return r;
    }
    if (name.size() > 15) return r;
    // The limit and name checks run inside the transaction that writes, so that they and the write
    // belong to one unit of work.
    Transaction t(*db);
    if (!t.ok()) return r;
    // With maxActive at 20, the nineteenth active profile still leaves room for one more; at 20 a
    // new one is refused, while an existing one can still be changed.
    if (profile.id == 0 && activeCount() >= maxActive) {
        r.status = Status::LimitReached;
        return r;
    }
    if (nameTaken(name, profile.id)) {
        r.status = Status::NameTaken;
        return r;
    }
    // The order matches the placeholders of both statements; the update adds the id as its last
    // one. silinme and silen receive the date and user on a save too, not just on a removal.
    const QVariantList values = {name, profile.gun, profile.gecikme.kurus(), profile.sayi, dbDate(Clock::today()),
                                 currentUserId};
    qint64 id = profile.id;
    if (id == 0) {
        if (!db->exec(QStringLiteral("insert into uyeprofil (profil, gun, gecikme, sayi, silindi, silinme, silen) "
                                     "values (?,?,?,?,false,?,?)"),
                      values))
            return r;
        id = db->lastInsertId();
    } else {
        QVariantList params = values;
        params << id;
        // An update that matches no row still executes without error, so the row count is what
        // tells that the profile was deleted or never existed.
        if (!db->exec(QStringLiteral("update uyeprofil set profil=?, gun=?, gecikme=?, sayi=?, silindi=false, "
                                     "silinme=?, silen=? where id=? and silindi=false"),
                      params) ||
            db->changes() != 1)
            return r;
    }
    if (!t.commit()) return r;
    r.status = Status::Done;
    r.id = id;
    return r;
}

ProfileStore::Result ProfileStore::remove(qint64 profileId)
{
    Result r;
    if (!mayEdit()) return refused(Status::NoPermission);
    Database* db = appDb();
    // Id 0 stands for the general settings, which are not a row that could be deleted.
    if (!db || profileId == 0) return r;
    Transaction t(*db);
    if (!t.ok()) return r;
    r.count = memberCount(profileId);
    if (r.count > 0) {
        r.status = Status::InUse;
        return r;
    }
    // The conditions run left to right: the commit is tried only once exactly one row was marked.
    if (!db->exec(QStringLiteral("update uyeprofil set silindi=true, silinme=?, silen=? where id=? and silindi=false"),
                  {dbDate(Clock::today()), currentUserId, profileId}) ||
        db->changes() != 1 || !t.commit())
        return r;
    r.status = Status::Done;
    r.id = profileId;
    return r;
}

ProfileStore::Result ProfileStore::moveMembers(qint64 fromId, qint64 toId)
{
    Result r;
    if (!mayEdit()) return refused(Status::NoPermission);
    Database* db = appDb();
    if (!db) return r;
    Transaction t(*db);
    if (!t.ok()) return r;
    if (memberCount(fromId) == 0) {
        r.status = Status::NothingToMove;
        return r;
    }
    // Soft-deleted members move too, so that none is left on a profile that goes away.
    if (!db->exec(QStringLiteral("update uye set profilId=? where ifnull(profilId,0)=?"), {toId, fromId})) return r;
    // This can exceed what memberCount gave: with three active members and two soft-deleted ones,
    // the count is 5.
    r.count = db->changes();
    if (!t.commit()) return r;
    r.status = Status::Done;
    return r;
}

} // namespace vk
