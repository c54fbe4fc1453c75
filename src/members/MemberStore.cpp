/*
 * Loads, checks and saves rows of the uye table for the member window, fetching the database
 * handle from appDb() in each method that queries. Without a database the lookups answer as if
 * nothing were found, and a save fails. A save tests the permission and the field lengths first,
 * then does the number check, the row write and the photo staging inside one transaction, and puts
 * the photo in place after the commit. It names the contact columns in its SQL, so on an older
 * table ensureContactColumns must have run before.
 */
#include "members/MemberStore.h"
#include "members/PhotoStore.h"
#include "platform/FileChanges.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "shared/Db.h"
#include "shared/Session.h"

namespace vk {

namespace {

constexpr int kPermissionMembers = 1;

// Trimmed before it is cut, so leading blanks don't use up the 30 characters.
QString label() { return currentUserLabel.trimmed().left(30); }

// The limits are inclusive and count QString characters without trimming: a numara of 10 passes,
// one of 11 makes save answer TooLong. Empty fields pass.
bool fits(const MemberRecord& m)
{
    return m.numara.size() <= 10 && m.ad.size() <= 30 && m.soyadi.size() <= 30 && m.sinif.size() <= 10 &&
           m.telefon.size() <= 15 && m.eposta.size() <= 30 && m.adres.size() <= 255;
}

} // namespace

void MemberStore::ensureContactColumns()
{
    Database* db = appDb();
    // The presence of telefon decides for all three columns, which makes a repeated call do
    // nothing.
    if (!db || db->hasColumn(QStringLiteral("uye"), QStringLiteral("telefon"))) return;
    db->exec(QStringLiteral("ALTER TABLE uye ADD COLUMN telefon TEXT COLLATE TR_CI"));
    db->exec(QStringLiteral("ALTER TABLE uye ADD COLUMN eposta TEXT COLLATE TR_CI"));
    db->exec(QStringLiteral("ALTER TABLE uye ADD COLUMN adres TEXT COLLATE TR_CI"));
}

std::optional<MemberRecord> MemberStore::load(qint64 id)
{
    Database* db = appDb();
    if (!db) return std::nullopt;
    // There is no filter on silindi, so a row marked as deleted loads too, although save would
    // answer NotFound for it.
    ResultSet rs = db->query(QStringLiteral("select * from uye where id=?"), {id});
    if (rs.count() != 1) return std::nullopt;
    rs.moveFirst();
    MemberRecord m;
    m.id = id;
    m.numara = rs.text(QStringLiteral("numara")).trimmed();
    m.ad = rs.text(QStringLiteral("ad")).trimmed();
    m.soyadi = rs.text(QStringLiteral("soyadi")).trimmed();
    m.sinif = rs.text(QStringLiteral("sinif")).trimmed();
    m.bitis = parseDbDate(rs.value(QStringLiteral("bitis")));
    m.suresiz = rs.flag(QStringLiteral("suresiz"));
    m.vip = rs.flag(QStringLiteral("vip"));
    m.aktif = rs.flag(QStringLiteral("aktif"));
    m.bloke = rs.flag(QStringLiteral("bloke"));
    m.bayan = rs.flag(QStringLiteral("bayan"));
    m.profilId = rs.integer(QStringLiteral("profilId"));
    m.isaretli = rs.flag(QStringLiteral("isaretli"));
    m.telefon = rs.text(QStringLiteral("telefon")).trimmed();
    m.eposta = rs.text(QStringLiteral("eposta")).trimmed();
    m.adres = rs.text(QStringLiteral("adres")).trimmed();
    return m;
}

qint64 MemberStore::idByNumber(const QString& numara)
{
    Database* db = appDb();
    if (!db) return 0;
    ResultSet rs = db->query(QStringLiteral("select id from uye where silindi=false and numara=?"), {numara.trimmed()});
    // A number held by several rows gives 0, just as an unknown one does; callers can't tell the
    // two apart.
    return rs.count() == 1 ? rs.at(0, 0).toLongLong() : 0;
}

bool MemberStore::numberTaken(const QString& numara, qint64 exceptId)
{
    Database* db = appDb();
    if (!db) return false;
    // Leaving out exceptId lets a member be saved again under its own number.
    return db->scalar(QStringLiteral("select count(*) from uye where silindi=false and numara=? and id<>?"),
                      {numara.trimmed(), exceptId})
               .toLongLong() > 0;
}

bool MemberStore::numberTaken(const QStringList& forms, qint64 exceptId)
{
    for (const QString& form : forms)
        if (numberTaken(form, exceptId)) return true;
    return false;
}

QStringList MemberStore::classes()
{
    QStringList list;
    Database* db = appDb();
    if (!db) return list;
    // ifnull turns a missing class into '', so one comparison drops both null and empty values.
    ResultSet rs = db->query(QStringLiteral("select distinct sinif from uye where ifnull(sinif,'')<>'' order by sinif"));
    for (int i = 0; i < rs.count(); ++i) list << rs.at(i, 0).toString().trimmed();
    return list;
}

bool MemberStore::mayEdit() { return hasPermission(kPermissionMembers); }

MemberStore::Result MemberStore::save(const MemberRecord& member, bool markBasket, const MemberPhoto& photo)
{
    Result r;
    // Permission is tested before the lengths, so a user without it gets NoPermission even for a
    // numara that is too long. Failed means "go on" here, and stays as the answer for the later
    // returns that set no other status.
    r.status = !mayEdit() ? Status::NoPermission : !fits(member) ? Status::TooLong : Status::Failed;
    if (r.status != Status::Failed) return r;
    Database* db = appDb();
    if (!db) return r;
    Transaction t(*db);
    if (!t.ok()) return r;
    if (numberTaken(member.numara, member.id)) {
        r.status = Status::NumberTaken;
        return r;
    }
    const QString today = dbDate(Clock::today());
    // An invalid date is bound as a null value, so a member without an end date gets NULL in
    // bitis.
    const QVariant bitis = member.bitis.isValid() ? QVariant(dbDate(member.bitis)) : QVariant();
    // The order is shared by both statements: these 16 values fill the columns numara to kayittar.
    // A new column must go into this list and both SQL texts at the same position.
    const QVariantList values = {member.numara, member.ad, member.soyadi, member.sinif, bitis,
                                 int(member.suresiz), int(member.vip), int(member.aktif), int(member.bloke),
                                 int(member.bayan), member.profilId, member.telefon, member.eposta, member.adres,
                                 label(), today};
    qint64 id = member.id;
    if (id == 0) {
        QVariantList params = values;
        params << member.numara << member.ad << member.soyadi << int(markBasket);
        if (!db->exec(QStringLiteral("insert into uye (numara, ad, soyadi, sinif, bitis, suresiz, vip, aktif, bloke, "
                                     "bayan, profilId, telefon, eposta, adres, olusturan, kayittar, numara2, ad2, "
                                     "soyadi2, isaretli) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                      params))
            return r;
        // The new id is needed before the commit, because the photo is staged under it.
        id = db->lastInsertId();
    } else {
        // The trail columns take the row's values as they stand before this statement.
        QVariantList params = values;
        // These bind silen, silinme, the mark and the id, in the order of their placeholders after
        // kayittar=?. With markBasket false the case gets 0 and isaretli keeps its value.
        params << label() << today << int(markBasket) << id;
        if (!db->exec(QStringLiteral("update uye set numara2=numara, ad2=ad, soyadi2=soyadi, numara=?, ad=?, "
                                     "soyadi=?, sinif=?, bitis=?, suresiz=?, vip=?, aktif=?, bloke=?, bayan=?, "
                                     "profilId=?, telefon=?, eposta=?, adres=?, olusturan=?, kayittar=?, silen=?, "
                                     "silinme=?, isaretli=case when ?=1 then 1 else isaretli end "
                                     "where id=? and silindi=false"),
                      params))
            return r;
        // No row changes when the id is unknown or the row is marked as deleted.
        if (db->changes() != 1) {
            r.status = Status::NotFound;
            return r;
        }
    }
    // The photo is staged before the row commits and put in place right after it, so
    // the member and the photo change together (also across a crash: see FileChanges).
    FileChanges files(*db);
    // Keep stages nothing and passes the check below.
    bool staged = true;
    switch (photo.action) {
    case MemberPhoto::Keep: break;
    case MemberPhoto::Remove: staged = PhotoStore::stageRemoval(files, id); break;
    case MemberPhoto::StoreImage: staged = PhotoStore::stageImage(files, id, photo.image, photo.quality); break;
    }
    if (!staged) {
        r.status = Status::PhotoFailed;
        return r;
    }
    // record() must succeed before commit() is tried; if either fails, the status is still Failed
    // and the id 0.
    if (!files.record() || !t.commit()) return r;
    r.status = Status::Saved;
    r.id = id;
    // The row is committed by now, so a photo that can't be put in place leaves the status at
    // Saved and shows only in photoStored.
    r.photoStored = files.apply();
    return r;
}

} // namespace vk
