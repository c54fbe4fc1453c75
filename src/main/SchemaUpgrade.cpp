#include "main/SchemaUpgrade.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "shared/Db.h"
#include "shared/Messages.h"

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
// True when the step ran.
bool step(std::initializer_list<Probe> probes, std::initializer_list<const char*> statements)
{
    Database* db = appDb();
    if (!db) return false;
    bool current = true;
    for (const Probe& p : probes) {
        if (!present(*db, p)) {
            current = false;
            break;
        }
    }
    if (current) return false;
    for (const char* s : statements) db->exec(QString::fromUtf8(s)); // a failure is expected for what exists
    return true;
}

QString quotedNumber(const QString& n) { return QLatin1Char('"') + n.trimmed() + QLatin1Char('"'); }

// At most this many books are named one by one; the rest are counted.
constexpr int kNamedBooks = 30;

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

// True when the member table's column of the members' range came by an upgrade: it stands
// after the table's last column of the schema that made it.
bool upgradedToRange(Database& db)
{
    const ResultSet rs = db.query(QStringLiteral("SELECT name FROM pragma_table_info('uye') ORDER BY cid"));
    if (!rs.isOpen()) return false;
    int range = -1, last = -1;
    for (int r = 0; r < rs.count(); ++r) {
        const QString name = rs.at(r, 0).toString();
        if (name.compare(QLatin1String("yenikart"), Qt::CaseInsensitive) == 0) range = r;
        if (name.compare(QLatin1String("kayittar"), Qt::CaseInsensitive) == 0) last = r;
    }
    return range >= 0 && last >= 0 && range > last;
}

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
        // The library moves to codes that name one record for good: labels printed before
        // that are read as another record from now on are named once, here.
        if (step({{"uye", "yenikart"}}, {"ALTER TABLE uye ADD COLUMN yenikart INTEGER NOT NULL DEFAULT 0"}))
            reportLabelsNamingAnotherRecord();
    } else if (prmtr == QLatin1String("eskikart")) {
        // Which members may still hold a card of the old form (the 13-digit code of their number,
        // which is also a book's label): those of a library that had members before cards of the
        // members' range came. Such a library got the range by an upgrade, which added its column
        // after every column of the member table; a library made with the range has it among them.
        Database* db = appDb();
        const bool hadOldCards = db && upgradedToRange(*db);
        if (step({{"uye", "eskikart"}}, {"ALTER TABLE uye ADD COLUMN eskikart INTEGER NOT NULL DEFAULT 0"}) && hadOldCards)
            db->exec(QStringLiteral("UPDATE uye SET eskikart=1"));
    }
}

QString labelsNamingAnotherRecordText(const QList<LabelNamingAnother>& pairs, const QList<BookNamed>& memberCodes)
{
    if (pairs.isEmpty() && memberCodes.isEmpty()) return {};
    const QString nl = QStringLiteral("\r\n");
    QString text = QStringLiteral("Programın bu sürümünde basılı bir barkod hep aynı kaydı bulur; bu yüzden aşağıdaki "
                                  "kitapların daha önce basılmış etiketleri okutulduğunda artık başka bir kaydı "
                                  "gösterir. Hiçbir kayıt silinmedi, hiçbir numara değiştirilmedi.") +
                   nl;
    auto more = [&](qsizetype count) {
        if (count > kNamedBooks) text += QStringLiteral("… ve ") + QString::number(count - kNamedBooks) + QStringLiteral(" kitap daha") + nl;
    };
    if (!pairs.isEmpty()) {
        text += nl + QStringLiteral("Etiketi başka bir kitabı gösteren kitaplar:") + nl;
        for (qsizetype i = 0; i < pairs.size() && i < kNamedBooks; ++i) {
            const LabelNamingAnother& p = pairs[i];
            text += quotedNumber(p.labelled.barkod) + QLatin1Char(' ') + p.labelled.adi.trimmed() + QStringLiteral(" → ") +
                    quotedNumber(p.named.barkod) + QLatin1Char(' ') + p.named.adi.trimmed() + nl;
        }
        more(pairs.size());
    }
    if (!memberCodes.isEmpty()) {
        text += nl + QStringLiteral("Etiketi bir üye kartı olarak okunan kitaplar:") + nl;
        for (qsizetype i = 0; i < memberCodes.size() && i < kNamedBooks; ++i)
            text += quotedNumber(memberCodes[i].barkod) + QLatin1Char(' ') + memberCodes[i].adi.trimmed() + nl;
        more(memberCodes.size());
    }
    text += nl + QStringLiteral("Bu kitapların eski etiketlerini değiştiriniz: Barkod Yazdır bölümünde yeni etiketlerinde "
                                "numaraları barkod yerine yazı olarak basılır; ya da Kitap Kayıtları bölümünde kitaba "
                                "yeni bir numara verip etiketini yeniden basınız.");
    return text;
}

void reportLabelsNamingAnotherRecord()
{
    Database* db = appDb();
    if (!db) return;
    const std::optional<QList<LabelNamingAnother>> pairs = labelsNamingAnotherBook(*db);
    const std::optional<QList<BookNamed>> memberCodes = labelsReadAsMemberCards(*db);
    if (!pairs || !memberCodes) return showErrorCode(QStringLiteral("Guncelleme01"));
    const QString text = labelsNamingAnotherRecordText(*pairs, *memberCodes);
    if (!text.isEmpty()) msgBox(text, MsgIcon::Exclamation, MsgButtons::Ok, appTitle());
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
