#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vk {

class Database;

// What one bulk change did. Each change runs in one transaction: either every row
// it touches is written, or none is and `error` says why.
struct BulkResult {
    bool ok = false;
    bool refused = false; // the logged-in user may not make this change; nothing was tried
    int changed = 0;      // rows the database really changed
    QString error;
};

// Who may change members in bulk (member editing, slot 1) and books (book editing, slot 0).
bool mayChangeMembers();
bool mayChangeBooks();

// The fields a bulk member change writes; an empty optional leaves the field alone.
// Texts are written as given (callers trim them).
struct MemberChanges {
    std::optional<QString> sinif;
    std::optional<QDate> bitis;
    std::optional<bool> suresiz;
    std::optional<bool> aktif;
    std::optional<bool> vip;
    std::optional<qint64> profilId; // 0 returns the member to the general settings
    std::optional<bool> bayan;
    bool isEmpty() const;
};

// Sets the changes on the members with the given ids (deleted members included).
BulkResult updateMembers(Database& db, const QList<qint64>& ids, const MemberChanges& changes);
// The members that are not deleted and whose class equals `sinif` (Turkish order,
// letter case ignored; no character of the text acts as a pattern).
int countClassMembers(Database& db, const QString& sinif);
// Sets the changes on every member of the class that is not deleted.
BulkResult updateClassMembers(Database& db, const QString& sinif, const MemberChanges& changes);

// The fields a bulk book change writes.
struct BookChanges {
    std::optional<QString> turu;
    std::optional<QString> yazari;
    std::optional<QString> yayinevi;
    std::optional<QString> dolap;
    std::optional<bool> sabit;
    std::optional<bool> fotokopi;
    std::optional<bool> vip;
    bool isEmpty() const;
};
BulkResult updateBooks(Database& db, const QList<qint64>& ids, const BookChanges& changes);

// One book column whose value is replaced by another across the whole catalogue.
struct ValueReplacement {
    QString column; // "turu", "yazari", "yayinevi" or "dolap"
    QString oldValue;
    QString newValue;
};
BulkResult replaceBookValues(Database& db, const QList<ValueReplacement>& replacements);

// How a value list shows a value that is the empty text.
inline const char* const kEmptyValue = "--BOŞ KAYIT--";
// The distinct values of a book value column among the titles that are not deleted,
// in Turkish order. `withEmpty`: the empty text (as kEmptyValue) and the missing
// value (as a null text) are listed too.
QStringList bookColumnValues(Database& db, const QString& column, bool withEmpty);
// The distinct non-empty classes of the members that are not deleted, in Turkish order.
QStringList memberClasses(Database& db);

// A loan profile offered by the bulk member windows.
struct ProfileEntry {
    qint64 id = 0;
    QString name;
};
QList<ProfileEntry> loanProfiles(Database& db);

// Class promotion ---------------------------------------------------------------

struct ClassLevel {
    QString sinif;
    int level = 0; // the number at the start of the class text, 0 when there is none
};
int classLevel(const QString& sinif);
// The classes in use, highest level first (equal levels in Turkish order).
QList<ClassLevel> classLevels(Database& db);

inline const char* const kNoChange = "Değişiklik Yok";
// The planned new name of every class: "Değişiklik Yok" outside the levels
// smallest..largest, the leavers' group for the largest level, else the class text
// with its level raised by one.
QStringList planPromotion(const QList<ClassLevel>& classes, int smallest, int largest, const QString& leavers);

struct ClassRename {
    QString from;
    QString to;
};
// Renames the classes in the order given (deleted members included), in one
// transaction. `changed` counts the members; `classes` the classes that changed.
struct PromotionResult : BulkResult {
    int classes = 0;
};
PromotionResult renameClasses(Database& db, const QList<ClassRename>& renames);

} // namespace vk
