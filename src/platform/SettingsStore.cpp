/*
 * Keeps typed values under registry-style keys in one JSON file, while values of the machine-wide
 * Run key live as desktop entries in the autostart folder. Public calls test for the Run key
 * first; the rest reach a single in-memory store through store(), which compares the file's stamp
 * on each call and reads the file again when another process changed it. A change is made in
 * memory, then save() writes the whole set back. Keys and names are matched case-folded but stored
 * as spelled. A file that will not parse is renamed aside, and one that can be neither read nor
 * moved blocks writing for as long as that store is held.
 */
#include "platform/SettingsStore.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <sys/stat.h>

namespace vk {

namespace {

// The machine's "Run" key: its values become XDG autostart entries.
const QString kRunKey = QStringLiteral("software\\microsoft\\windows\\currentversion\\run");

// One stored value; type decides which of text and number counts, and the other keeps its default.
struct Value {
    SettingsStore::Type type = SettingsStore::Type::None;
    QString text;
    qint32 number = 0;
    QString name; // as written
};

struct Key {
    QString path; // as written
    QMap<QString, Value> values; // folded name -> value
};

// What the file looked like when the store last read or wrote it: another running
// copy of the program writes the same file, and a changed stamp means "read it again".
struct Stamp {
    // False with zeros in the other fields when stat fails, so two looks at a missing file compare
    // equal and cause no reading.
    bool exists = false;
    qint64 size = 0;
    // A file replaced by rename, as writeFileWhole does it, gets another inode, so a replacement
    // of the same size is still noticed.
    qint64 inode = 0;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const QString& file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0) return {};
    return {true, qint64(st.st_size), qint64(st.st_ino), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

// Everything known about the current settings file; store() replaces it as a whole when it reads
// again, so a new field needs a default that suits a fresh start.
struct Store {
    bool loaded = false;
    Stamp stamp;
    QString file;
    QMap<QString, Key> keys; // folded "root\path" -> key
    bool writeBlocked = false; // an unreadable file stayed in place: never write over it
    SettingsStore::DamagedFile damaged;
};

// A free name beside `file` carrying the time stamp of now.
QString asideName(const QString& file)
{
    const QString base = file + QStringLiteral(".bozuk-") + Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    // The first name carries no number; if it is taken, the next tries end in -2, -3 and so on.
    for (int n = 2; QFileInfo::exists(name); ++n) name = base + QLatin1Char('-') + QString::number(n);
    return name;
}

// Moves an unreadable settings file out of the way; false leaves it where it was.
void setAside(Store& s, const QString& cause)
{
    s.damaged.file = s.file;
    s.damaged.cause = cause;
    QFile f(s.file);
    const QString aside = asideName(s.file);
    if (f.rename(aside)) {
        s.damaged.keptAs = aside;
    } else {
        s.damaged.cause += QStringLiteral("; dosya taşınamadı: ") + f.errorString();
        // The damaged file still holds the name, and a save would destroy the only copy of its
        // content.
        s.writeBlocked = true;
    }
}

// Lenient about shape: a key or value that is not a JSON object reads as an empty one, and a type
// other than "dword" is taken as a string. Two spellings that fold to the same text end as one
// entry, the later one winning.
void readKeys(Store& s, const QJsonObject& root)
{
    for (auto it = root.begin(); it != root.end(); ++it) {
        Key k;
        k.path = it.key();
        const QJsonObject vals = it.value().toObject();
        for (auto v = vals.begin(); v != vals.end(); ++v) {
            const QJsonObject o = v.value().toObject();
            Value val;
            val.name = v.key();
            if (o.value(QStringLiteral("type")).toString() == QLatin1String("dword")) {
                val.type = SettingsStore::Type::Dword;
                val.number = qint32(o.value(QStringLiteral("value")).toDouble());
            } else {
                val.type = SettingsStore::Type::String;
                val.text = o.value(QStringLiteral("value")).toString();
            }
            k.values.insert(val.name.toCaseFolded(), val);
        }
        s.keys.insert(k.path.toCaseFolded(), k);
    }
}

// Gives the store without looking at the disk, which lets reload() mark it stale without first
// causing a read.
Store& heldStore()
{
    static Store s;
    return s;
}

// The way to current settings: each call stats the file and reads it only when needed. A reading
// replaces the maps, so pointers or iterators from an earlier call must not be used after another
// call to this function.
Store& store()
{
    Store& s = heldStore();
    const QString file = Paths::configFile();
    // Taken before the content is read: if another process writes in between, the stored stamp is
    // the older one and the next call reads again.
    const Stamp now = stampOf(file);
    // Another copy of the program may have changed the file since: what it removed must
    // not come back with this copy's next write. A file this run cannot read is not
    // re-read, so the settings kept in memory stay.
    const bool changed = s.loaded && s.file == file && now != s.stamp && !s.writeBlocked;
    if (!s.loaded || s.file != file || changed) {
        // A damage report nobody has taken yet survives a reading caused by an outside change. It
        // is dropped after reload() or when the path of the settings file changes.
        SettingsStore::DamagedFile untold = changed ? s.damaged : SettingsStore::DamagedFile();
        s = Store();
        s.loaded = true;
        s.file = file;
        s.stamp = now;
        s.damaged = untold;
        QFile f(file);
        // A missing file is an ordinary first start: the store is empty and may be written.
        if (!f.exists()) return s;
        if (!f.open(QIODevice::ReadOnly)) {
            // Unreadable (no permission): leave it alone and keep this run's settings in memory.
            s.damaged = {file, QString(), f.errorString()};
            s.writeBlocked = true;
            return s;
        }
        const QByteArray bytes = f.readAll();
        f.close();
        if (bytes.trimmed().isEmpty()) return s; // nothing stored, nothing to lose
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            setAside(s, QStringLiteral("geçerli bir ayar dosyası değil"));
            // With the stamp taken before the move, the next call would see a change and read once
            // more.
            s.stamp = stampOf(file); // moved aside: the file is gone
        } else {
            readKeys(s, doc.object());
        }
    }
    return s;
}

// Writes all keys and values, not just the changed one. Returns false without touching `failure`
// when writing is blocked or the folder cannot be made; the change then remains in memory.
bool save(WriteFailure* failure)
{
    Store& s = store();
    if (s.writeBlocked) return false;
    QJsonObject root;
    for (const Key& k : s.keys) {
        QJsonObject vals;
        for (const Value& v : k.values) {
            QJsonObject o;
            if (v.type == SettingsStore::Type::Dword) {
                o.insert(QStringLiteral("type"), QStringLiteral("dword"));
                // JSON numbers are doubles, which hold every 32-bit integer exactly.
                o.insert(QStringLiteral("value"), double(v.number));
            } else {
                o.insert(QStringLiteral("type"), QStringLiteral("string"));
                o.insert(QStringLiteral("value"), v.text);
            }
            vals.insert(v.name, o);
        }
        root.insert(k.path, vals);
    }
    if (!Paths::ensureDir(QFileInfo(s.file).absolutePath())) return false;
    // Written whole or not at all: a full disk leaves the previous file as it was.
    const bool ok = writeFileWhole(s.file, QJsonDocument(root).toJson(QJsonDocument::Indented), failure);
    s.stamp = stampOf(s.file); // this copy's own write is nothing to read again
    return ok;
}

// Makes one spelling for a key: with the current user's root, "/Software/App/" becomes
// "HKEY_CURRENT_USER\Software\App". Case is kept here, so callers fold the result before a lookup.
QString normPath(RegRoot root, const QString& key)
{
    QString p = key;
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (p.startsWith(QLatin1Char('\\'))) p.remove(0, 1);
    while (p.endsWith(QLatin1Char('\\'))) p.chop(1);
    return (root == RegRoot::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER\\") : QStringLiteral("HKEY_LOCAL_MACHINE\\")) + p;
}

bool isRunKey(RegRoot root, const QString& key)
{
    QString p = key.toLower();
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (p.endsWith(QLatin1Char('\\'))) p.chop(1);
    // The same path under the current user's root is an ordinary key in the JSON file.
    return root == RegRoot::LocalMachine && p == kRunKey;
}

QString autostartFile(const QString& name)
{
    QString base;
    // Letters and digits outside ASCII are replaced too, so "My App" gives my-app.desktop.
    for (QChar c : name.toLower()) base += (c.isLetterOrNumber() && c.unicode() < 128) ? c : QLatin1Char('-');
    return QDir(Paths::autostartDir()).filePath(base + QStringLiteral(".desktop"));
}

// Wraps the path in double quotes and puts a backslash before each backslash, quote, backtick and
// dollar sign. Backslashes go first, otherwise those added for the other characters would be
// doubled.
QString desktopQuote(const QString& path)
{
    QString q = path;
    q.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""))
        .replace(QLatin1Char('`'), QStringLiteral("\\`")).replace(QLatin1Char('$'), QStringLiteral("\\$"));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Null when the key or the value is missing. The result points into the store, so use it before
// the next call that goes through store().
const Value* find(RegRoot root, const QString& key, const QString& name)
{
    Store& s = store();
    auto k = s.keys.constFind(normPath(root, key).toCaseFolded());
    if (k == s.keys.constEnd()) return nullptr;
    auto v = k->values.constFind(name.toCaseFolded());
    return v == k->values.constEnd() ? nullptr : &*v;
}

bool write(RegRoot root, const QString& key, const Value& value, WriteFailure* failure)
{
    Store& s = store();
    const QString path = normPath(root, key);
    // Creating a key creates every key above it on the path.
    const QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    QString sub;
    for (const QString& part : parts) {
        sub = sub.isEmpty() ? part : sub + QLatin1Char('\\') + part;
        const QString folded = sub.toCaseFolded();
        // For HKEY_CURRENT_USER\A\B this adds HKEY_CURRENT_USER, then HKEY_CURRENT_USER\A, then
        // the full path. Keys already there keep their values and first spelling.
        if (!s.keys.contains(folded)) s.keys.insert(folded, Key{sub, {}});
    }
    // Replaces a value whose name differs only in case, along with its type and spelling.
    s.keys[path.toCaseFolded()].values.insert(value.name.toCaseFolded(), value);
    return save(failure);
}

} // namespace

SettingsStore::Type SettingsStore::type(RegRoot root, const QString& key, const QString& name)
{
    // The presence of the desktop entry alone decides; its content is not read.
    if (isRunKey(root, key)) return QFile::exists(autostartFile(name)) ? Type::String : Type::None;
    const Value* v = find(root, key, name);
    return v ? v->type : Type::None;
}

bool SettingsStore::keyExists(RegRoot root, const QString& key)
{
    // The Run key counts as present even with no entries, since it stands for a folder and not for
    // a stored key.
    if (isRunKey(root, key)) return true;
    return store().keys.contains(normPath(root, key).toCaseFolded());
}

QString SettingsStore::readString(RegRoot root, const QString& key, const QString& name, bool* found)
{
    if (isRunKey(root, key)) {
        QFile f(autostartFile(name));
        if (found) *found = false;
        if (!f.open(QIODevice::ReadOnly)) return {};
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.startsWith("X-Velmora-Path=")) {
                if (found) *found = true;
                // 15 is the length of "X-Velmora-Path=". This line holds the path unquoted, so the
                // Exec quoting need not be undone.
                return QString::fromUtf8(line.mid(15));
            }
        }
        return {};
    }
    const Value* v = find(root, key, name);
    const bool ok = v && v->type == Type::String;
    if (found) *found = ok;
    return ok ? v->text : QString();
}

qint32 SettingsStore::readDword(RegRoot root, const QString& key, const QString& name, bool* found)
{
    // Run entries are strings only, so a number is never found there.
    const Value* v = isRunKey(root, key) ? nullptr : find(root, key, name);
    const bool ok = v && v->type == Type::Dword;
    if (found) *found = ok;
    return ok ? v->number : 0;
}

bool SettingsStore::writeString(RegRoot root, const QString& key, const QString& name, const QString& value,
                                WriteFailure* failure)
{
    if (isRunKey(root, key)) {
        if (!Paths::ensureDir(Paths::autostartDir())) return false;
        // A line break in the value would end its line in the entry and turn the rest into lines
        // of their own.
        const QString clean = QString(value).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        // The path goes in twice: quoted in Exec for the desktop to launch, and plain in
        // X-Velmora-Path for readString() to return.
        QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + name +
                       QStringLiteral("\nExec=") + desktopQuote(clean) +
                       QStringLiteral("\nX-GNOME-Autostart-enabled=true\nX-Velmora-Path=") + clean + QLatin1Char('\n');
        return writeFileWhole(autostartFile(name), text.toUtf8(), failure);
    }
    Value v;
    v.type = Type::String;
    v.text = value;
    v.name = name;
    return write(root, key, v, failure);
}

bool SettingsStore::writeDword(RegRoot root, const QString& key, const QString& name, qint32 value,
                               WriteFailure* failure)
{
    if (isRunKey(root, key)) return false;
    Value v;
    v.type = Type::Dword;
    v.number = value;
    v.name = name;
    return write(root, key, v, failure);
}

// False also when there was nothing to delete, with `failure` left untouched. The key itself
// stays, even after its last value is gone.
bool SettingsStore::deleteValue(RegRoot root, const QString& key, const QString& name, WriteFailure* failure)
{
    if (isRunKey(root, key)) return QFile::remove(autostartFile(name));
    Store& s = store();
    auto k = s.keys.find(normPath(root, key).toCaseFolded());
    if (k == s.keys.end()) return false;
    if (k->values.remove(name.toCaseFolded()) == 0) return false;
    return save(failure);
}

// Only marks the store stale; the next access reads the file. Values that never reached the disk
// are lost then, and a write block is lifted unless that reading sets it again.
void SettingsStore::reload() { heldStore().loaded = false; }

SettingsStore::DamagedFile SettingsStore::takeDamagedFile()
{
    // Loads the settings if that has not happened yet, so damage is found even when this is the
    // first call. Each report is handed out once.
    Store& s = store();
    DamagedFile out = s.damaged;
    s.damaged = DamagedFile();
    return out;
}

} // namespace vk
