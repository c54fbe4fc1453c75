#include "main/SchemaUpgrade.h"
#include "shared/Db.h"

namespace vk {

namespace {

struct Probe {
    const char* table;
    const char* column; // null: the table itself
};

bool present(Database& db, const Probe& p)
{
    return p.column ? db.hasColumn(QLatin1String(p.table), QLatin1String(p.column))
                    : db.hasTable(QLatin1String(p.table));
}

// The rule of every step: the first probe that fails runs all of the step's statements.
void step(std::initializer_list<Probe> probes, std::initializer_list<const char*> statements)
{
    Database* db = appDb();
    if (!db) return;
    bool current = true;
    for (const Probe& p : probes) {
        if (!present(*db, p)) {
            current = false;
            break;
        }
    }
    if (current) return;
    for (const char* s : statements) db->exec(QString::fromUtf8(s)); // a failure is expected for what exists
}

const char* const kCreateProfiles =
    "CREATE TABLE uyeprofil ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "profil TEXT COLLATE TR_CI CHECK (length(profil) <= 15),"
    "gun INTEGER DEFAULT 0,"
    "gecikme INTEGER DEFAULT 0,"
    "sayi INTEGER DEFAULT 0,"
    "silindi INTEGER NOT NULL DEFAULT 0,"
    "kapali INTEGER NOT NULL DEFAULT 0,"
    "silen INTEGER,"
    "silinme TEXT)";

} // namespace

void veritabaniGuncelleme(const QString& prmtr)
{
    if (prmtr == QLatin1String("isaret")) {
        step({{"kitap", "isaretli"}, {"uye", "isaretli"}, {"uyeprofil", nullptr}},
             {"ALTER TABLE uye ADD COLUMN isaretli INTEGER NOT NULL DEFAULT 0",
              "ALTER TABLE uye ADD COLUMN profilId INTEGER NOT NULL DEFAULT 0",
              "ALTER TABLE kitap ADD COLUMN isaretli INTEGER NOT NULL DEFAULT 0", kCreateProfiles});
    } else if (prmtr == QLatin1String("ISBN")) {
        step({{"kitap", "isbn"}}, {"ALTER TABLE kitap ADD COLUMN isbn TEXT COLLATE TR_CI CHECK (length(isbn) <= 30)"});
    } else if (prmtr == QLatin1String("profilId")) {
        step({{"uye", "profilId"}}, {"ALTER TABLE uye ADD COLUMN profilId INTEGER NOT NULL DEFAULT 0"});
    } else if (prmtr == QLatin1String("cinsiyet")) {
        step({{"uye", "bayan"}}, {"ALTER TABLE uye ADD COLUMN bayan INTEGER NOT NULL DEFAULT 0"});
    } else if (prmtr == QLatin1String("yenikart")) {
        step({{"uye", "yenikart"}}, {"ALTER TABLE uye ADD COLUMN yenikart INTEGER NOT NULL DEFAULT 0"});
    }
}

void accountTrailUpgrade()
{
    step({{"tbuser", "adi2"}, {"tbuser", "username2"}, {"tbuser", "silen"}, {"tbuser", "silinme"}},
         {"ALTER TABLE tbuser ADD COLUMN adi2 TEXT COLLATE TR_CI CHECK (length(adi2) <= 40)",
          "ALTER TABLE tbuser ADD COLUMN username2 TEXT COLLATE TR_CI CHECK (length(username2) <= 15)",
          "ALTER TABLE tbuser ADD COLUMN silen TEXT COLLATE TR_CI CHECK (length(silen) <= 30)",
          "ALTER TABLE tbuser ADD COLUMN silinme TEXT"});
}

} // namespace vk
