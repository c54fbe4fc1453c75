#include "shared/Schema.h"
#include "shared/Progress.h"
#include <vector>

namespace vk {

namespace {

// Every table of the library, as a first start creates it. Text columns sort and
// compare in Turkish order, case-insensitively (TR_CI); dates are text
// 'YYYY-MM-DD HH:MM:SS'; amounts are whole kuruş; Yes/No columns are 0 or 1.
const char* const kSchema = R"SQL(
CREATE TABLE kitap (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  barkod     TEXT COLLATE TR_CI CHECK (length(barkod) <= 13),     -- storedBookBarcode
  adi        TEXT COLLATE TR_CI CHECK (length(adi) <= 255),
  isbn       TEXT COLLATE TR_CI CHECK (length(isbn) <= 30),
  yazari     TEXT COLLATE TR_CI CHECK (length(yazari) <= 40),
  yayinevi   TEXT COLLATE TR_CI CHECK (length(yayinevi) <= 50),
  turu       TEXT COLLATE TR_CI CHECK (length(turu) <= 50),
  dolap      TEXT COLLATE TR_CI CHECK (length(dolap) <= 50),
  basim      INTEGER DEFAULT 0,
  demirbas   TEXT COLLATE TR_CI CHECK (length(demirbas) <= 20),
  aciklama   TEXT COLLATE TR_CI,                                   -- Memo
  sayfa      INTEGER DEFAULT 0,
  adet       INTEGER DEFAULT 0,
  fotokopi   INTEGER NOT NULL DEFAULT 0,
  sabit      INTEGER NOT NULL DEFAULT 0,
  vip        INTEGER NOT NULL DEFAULT 0,
  isaretli   INTEGER NOT NULL DEFAULT 0,
  olusturan  TEXT COLLATE TR_CI CHECK (length(olusturan) <= 30),
  kayittar   TEXT,                                                 -- date 'YYYY-MM-DD HH:MM:SS'
  silindi    INTEGER NOT NULL DEFAULT 0,
  silen      TEXT COLLATE TR_CI CHECK (length(silen) <= 30),
  silinme    TEXT                                                  -- date
);

CREATE TABLE kodlist (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  kitapId    INTEGER NOT NULL REFERENCES kitap(id),
  kodnum     TEXT COLLATE TR_CI,
  odunc      INTEGER NOT NULL DEFAULT 0,
  gelecek    TEXT,                                                 -- due date of the open loan
  kayip      INTEGER NOT NULL DEFAULT 0,
  yipranmis  INTEGER NOT NULL DEFAULT 0,
  fotokopi   INTEGER NOT NULL DEFAULT 0,                           -- unused
  vip        INTEGER NOT NULL DEFAULT 0,                           -- unused
  sabit      INTEGER NOT NULL DEFAULT 0,                           -- unused
  gecici     INTEGER NOT NULL DEFAULT 0,
  silindi    INTEGER NOT NULL DEFAULT 0,
  silen      TEXT COLLATE TR_CI CHECK (length(silen) <= 30),
  silinme    TEXT                                                  -- removal date / due date of last finished loan
);

CREATE TABLE sira (
  id         INTEGER PRIMARY KEY CHECK (id = 1),                   -- enforces the single row
  sira       INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE uyeprofil (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  profil     TEXT COLLATE TR_CI CHECK (length(profil) <= 15),
  gun        INTEGER DEFAULT 0,
  gecikme    INTEGER DEFAULT 0,       -- kuruş per day
  sayi       INTEGER DEFAULT 0,
  silindi    INTEGER NOT NULL DEFAULT 0,
  kapali     INTEGER NOT NULL DEFAULT 0,                           -- unused
  silen      INTEGER,                                              -- tbuser.id (currentUserId), not a label
  silinme    TEXT                                                  -- date
);

CREATE TABLE uye (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  numara     TEXT COLLATE TR_CI CHECK (length(numara) <= 10),      -- memberCardNumber
  ad         TEXT COLLATE TR_CI CHECK (length(ad) <= 30),
  soyadi     TEXT COLLATE TR_CI CHECK (length(soyadi) <= 30),
  numara2    TEXT COLLATE TR_CI CHECK (length(numara2) <= 10),
  ad2        TEXT COLLATE TR_CI CHECK (length(ad2) <= 30),
  soyadi2    TEXT COLLATE TR_CI CHECK (length(soyadi2) <= 30),
  sinif      TEXT COLLATE TR_CI CHECK (length(sinif) <= 10),
  bitis      TEXT,                                                 -- date
  suresiz    INTEGER NOT NULL DEFAULT 0,
  vip        INTEGER NOT NULL DEFAULT 0,
  aktif      INTEGER NOT NULL DEFAULT 0,
  bloke      INTEGER NOT NULL DEFAULT 0,
  borcu      INTEGER NOT NULL DEFAULT 0,                           -- kuruş, signed
  bayan      INTEGER NOT NULL DEFAULT 0,
  profilId   INTEGER NOT NULL DEFAULT 0,                           -- 0 = general settings (no FK)
  isaretli   INTEGER NOT NULL DEFAULT 0,
  yenikart   INTEGER NOT NULL DEFAULT 0,                           -- given a card of the member range
  eskikart   INTEGER NOT NULL DEFAULT 0,                           -- may still hold a card of the old form
  telefon    TEXT COLLATE TR_CI CHECK (length(telefon) <= 15),
  eposta     TEXT COLLATE TR_CI CHECK (length(eposta) <= 30),
  adres      TEXT COLLATE TR_CI CHECK (length(adres) <= 255),
  fotograf   TEXT,
  silindi    INTEGER NOT NULL DEFAULT 0,
  silen      TEXT COLLATE TR_CI CHECK (length(silen) <= 30),
  silinme    TEXT,                                                 -- date
  olusturan  TEXT COLLATE TR_CI CHECK (length(olusturan) <= 30),
  kayittar   TEXT                                                  -- date-time of the last save
);

CREATE TABLE odunc (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  kodlistId  INTEGER NOT NULL REFERENCES kodlist(id),
  uyeId      INTEGER NOT NULL REFERENCES uye(id),
  verilis    TEXT,                                                 -- date, 00:00:00
  gelecek    TEXT,                                                 -- date, NULL after return
  geldi      INTEGER NOT NULL DEFAULT 0,                           -- the lending INSERT relies on this default
  alinma     TEXT,                                                 -- date
  veren      TEXT COLLATE TR_CI CHECK (length(veren) <= 30),
  alan       TEXT COLLATE TR_CI CHECK (length(alan) <= 35),        -- "Geri:" + label after an undo
  kitapId    INTEGER                                               -- derived: kodlist.kitapId of the copy (triggers below)
);

CREATE TABLE kasa (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  miktar     INTEGER NOT NULL DEFAULT 0,                           -- kuruş, signed
  girdi      TEXT COLLATE TR_CI,                                   -- "Girdi" / "Çıktı"
  tahsileden TEXT COLLATE TR_CI CHECK (length(tahsileden) <= 30),
  tarih      TEXT,                                                 -- date
  bilgi      TEXT COLLATE TR_CI
);

CREATE TABLE tbuser (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  adi        TEXT COLLATE TR_CI CHECK (length(adi) <= 40),
  username   TEXT COLLATE TR_CI CHECK (length(username) <= 15),
  sifre      TEXT,                                                 -- salted PBKDF2 record, longer than an MD5 digest
  yonetici   INTEGER NOT NULL DEFAULT 0,
  bloke      INTEGER NOT NULL DEFAULT 0,
  yetkiler   TEXT CHECK (length(yetkiler) <= 10),
  olusturan  TEXT COLLATE TR_CI CHECK (length(olusturan) <= 30),
  kayittar   TEXT,                                                 -- date-time
  adi2       TEXT COLLATE TR_CI CHECK (length(adi2) <= 40),
  username2  TEXT COLLATE TR_CI CHECK (length(username2) <= 15),
  silindi    INTEGER NOT NULL DEFAULT 0,
  silen      TEXT COLLATE TR_CI CHECK (length(silen) <= 30),
  silinme    TEXT                                                  -- date
);

CREATE TABLE ayarlar (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,                    -- position = rank in ORDER BY id (0..27)
  ayaradi    TEXT COLLATE TR_CI CHECK (length(ayaradi) <= 70),
  ayar       TEXT COLLATE TR_CI                                    -- Null until written
);
-- ayarlar starts empty: the first save of the settings panel appends its 28 rows.

-- Indexes (equality lookups use the column collation TR_CI; LIKE/prefix filters do not use them).

)SQL";

// Indexes for every lookup by number or id, and partial indexes for the flags that
// lists filter on (written as the statements write them, "=TRUE", so that the
// planner can use them). Checked at every opening, so older files get new ones too.
struct IndexDef {
    const char* name;
    const char* table;
    const char* columns;
    const char* where;
};

const IndexDef kIndexes[] = {
    {"kitap_barkod", "kitap", "barkod", ""},
    {"kitap_adi", "kitap", "adi", ""},
    {"kitap_marked", "kitap", "isaretli", "isaretli=TRUE"},
    // The lookup lists of the book entry (distinct values in order) and the ISBN list.
    {"kitap_yazari", "kitap", "yazari, silindi", ""},
    {"kitap_yayinevi", "kitap", "yayinevi, silindi", ""},
    {"kitap_turu", "kitap", "turu, silindi", ""},
    {"kitap_dolap", "kitap", "dolap, silindi", ""},
    {"kitap_isbn", "kitap", "isbn", ""},
    // The count of titles on the book entry's status bar.
    {"kitap_live", "kitap", "silindi", "silindi=FALSE"},
    {"kodlist_kitap", "kodlist", "kitapId, kodnum", ""},
    {"kodlist_onloan", "kodlist", "odunc", "odunc=TRUE"},
    {"kodlist_lost", "kodlist", "kayip", "kayip=TRUE"},
    {"kodlist_worn", "kodlist", "yipranmis", "yipranmis=TRUE"},
    {"kodlist_temporary", "kodlist", "gecici", "gecici=TRUE"},
    {"odunc_copy", "odunc", "kodlistId, geldi", ""},
    {"odunc_member", "odunc", "uyeId, geldi", ""},
    {"odunc_verilis", "odunc", "verilis", ""},
    // The loans of a period with their copies, read from the index alone (the read lists).
    {"odunc_verilis_copy", "odunc", "verilis, kodlistId", ""},
    // The loans of a copy in a period with their return flag and member, read from the
    // index alone (the list of loans of the copies now lent).
    {"odunc_copy_lent", "odunc", "kodlistId, verilis, geldi, uyeId", ""},
    {"odunc_alinma", "odunc", "alinma", ""},
    {"odunc_gelecek", "odunc", "gelecek", ""},
    {"odunc_open", "odunc", "geldi", "geldi=FALSE"},
    {"odunc_returned_loans", "odunc", "alinma, geldi, kodlistId, uyeId", ""},
    {"odunc_lent_loans", "odunc", "verilis, kodlistId, uyeId", ""},
    // The counting lists and statistics read a period's loans with their title (and
    // member, return flag and date) from these indexes alone, without a copy per loan.
    {"odunc_lent_titles", "odunc", "verilis, kitapId", ""},
    {"odunc_returned_titles", "odunc", "alinma, kitapId, uyeId", ""},
    {"odunc_lent_readers", "odunc", "verilis, geldi, alinma, uyeId, kitapId", ""},
    {"uye_numara", "uye", "numara", ""},
    {"uye_profil", "uye", "profilId", ""},
    {"uye_sinif", "uye", "sinif", ""},
    {"uye_marked", "uye", "isaretli", "isaretli=TRUE"},
    {"uyeprofil_profil", "uyeprofil", "profil", ""},
    {"tbuser_username", "tbuser", "username", ""},
    {"kasa_tarih", "kasa", "tarih", ""},
};

// A loan's title (odunc.kitapId) is the title of its copy, kept by the database itself in
// the same statement as every write of a loan or a copy, whoever writes it: the counting
// lists group loans by title without reading a copy per loan.
const char* const kLoanTitleTriggers = R"SQL(
CREATE TRIGGER IF NOT EXISTS odunc_title_insert AFTER INSERT ON odunc
BEGIN UPDATE odunc SET kitapId = (SELECT kitapId FROM kodlist WHERE id = NEW.kodlistId) WHERE id = NEW.id; END;
CREATE TRIGGER IF NOT EXISTS odunc_title_copy AFTER UPDATE OF kodlistId, kitapId ON odunc
WHEN NEW.kitapId IS NOT (SELECT kitapId FROM kodlist WHERE id = NEW.kodlistId)
BEGIN UPDATE odunc SET kitapId = (SELECT kitapId FROM kodlist WHERE id = NEW.kodlistId) WHERE id = NEW.id; END;
CREATE TRIGGER IF NOT EXISTS kodlist_title_loans AFTER UPDATE OF kitapId ON kodlist
BEGIN UPDATE odunc SET kitapId = NEW.kitapId WHERE kodlistId = NEW.id; END;
)SQL";

} // namespace

bool ensureLoanTitles(Database& db, QString* error)
{
    if (!db.hasTable(QStringLiteral("odunc")) || !db.hasTable(QStringLiteral("kodlist"))) return true;
    const bool fill = !db.hasColumn(QStringLiteral("odunc"), QStringLiteral("kitapId"));
    const qint64 triggers = db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name IN "
                                                     "('odunc_title_insert', 'odunc_title_copy', 'kodlist_title_loans')"))
                                .toLongLong();
    if (!fill && triggers == 3) return true;
    // Filling the column of an older library reads every loan: it shows itself.
    const QString step = QStringLiteral("Ödünç kayıtlarına kitap bilgisi ekleniyor");
    if (fill) {
        reportProgress(step, 0);
        reportWhileRunning(db.handle(), step);
    }
    Transaction tx(db);
    bool ok = tx.ok();
    if (ok && fill)
        ok = db.exec(QStringLiteral("ALTER TABLE odunc ADD COLUMN kitapId INTEGER")) &&
             db.exec(QStringLiteral("UPDATE odunc SET kitapId = (SELECT kitapId FROM kodlist WHERE kodlist.id = odunc.kodlistId)"));
    ok = ok && db.execScript(QString::fromUtf8(kLoanTitleTriggers)) && tx.commit();
    if (fill) stopReportingWhileRunning(db.handle());
    if (!ok && error) *error = db.lastError();
    return ok;
}

namespace {
// Indexes of a large older library take a while: with `report`, each shows itself as
// it is made. A new library's are made at once.
bool makeMissingIndexes(Database& db, QString* error, bool report)
{
    std::vector<const IndexDef*> missing;
    for (const IndexDef& ix : kIndexes) {
        const QString table = QString::fromLatin1(ix.table);
        // An older file gets its tables and columns first; its index follows at a later opening.
        bool present = db.hasTable(table);
        for (const QString& column : QString::fromLatin1(ix.columns).split(QLatin1Char(',')))
            present = present && db.hasColumn(table, column.trimmed());
        if (present && db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                                 {QLatin1String(ix.name)})
                               .toLongLong() == 0)
            missing.push_back(&ix);
    }
    report = report && !missing.empty();
    bool ok = true;
    for (size_t i = 0; ok && i < missing.size(); ++i) {
        const IndexDef& ix = *missing[i];
        if (report) {
            const QString step = QStringLiteral("Dizinler oluşturuluyor (%1/%2)").arg(i + 1).arg(missing.size());
            reportProgress(step, int(100 * i / missing.size()));
            reportWhileRunning(db.handle(), step);
        }
        QString sql = QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3)")
                          .arg(QLatin1String(ix.name), QLatin1String(ix.table), QLatin1String(ix.columns));
        if (*ix.where) sql += QStringLiteral(" WHERE ") + QLatin1String(ix.where);
        ok = db.exec(sql);
        if (!ok && error) *error = db.lastError();
    }
    if (report) {
        stopReportingWhileRunning(db.handle());
        reportProgress(QStringLiteral("Dizinler oluşturuldu"), 100);
    }
    return ok;
}
} // namespace

bool ensureIndexes(Database& db, QString* error) { return makeMissingIndexes(db, error, true); }

bool createSchema(Database& db, QString* error)
{
    if (db.hasTable(QStringLiteral("kitap"))) return ensureLoanTitles(db, error) && ensureIndexes(db, error);
    Transaction tx(db);
    if (!tx.ok() || !db.execScript(QString::fromUtf8(kSchema)) ||
        !db.exec(QStringLiteral("INSERT INTO sira (id, sira) VALUES (1, 0)")) ||
        !db.execScript(QString::fromUtf8(kLoanTitleTriggers)) ||
        !makeMissingIndexes(db, error, false) || !db.execScript(QStringLiteral("PRAGMA user_version = 1")) || !tx.commit()) {
        if (error) *error = db.lastError();
        return false;
    }
    return true;
}

} // namespace vk
