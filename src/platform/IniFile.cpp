/*
 * Reads and edits INI files as a plain list of lines, so comments, blank lines and order survive a
 * change. Each call reads the file afresh through readLines(); nothing is cached. isSection() and
 * keyOf() classify a line, same() compares names, and valueOf() and setValue() search or edit the
 * list. A change ends in writeLines(), which replaces the whole file as UTF-8 with CRLF line ends,
 * whatever encoding or line ends it had before.
 */
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "platform/TurkishText.h"
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cerrno>

namespace vk {

QString decodeText(const QByteArray& bytes)
{
    // Tries strict UTF-8 first, since text in a one-byte code page rarely passes it: a byte FE,
    // for instance, is not valid there. One error sends the whole text to fromCp1254(), not just
    // the bad byte. A byte order mark is dropped.
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(b);
    if (!utf8.hasError()) return s;
    return fromCp1254(b);
}

namespace {

// Links are followed and any owner is taken, unless the caller holds the file to rules of its own.
const OpenRules kAnywhere{true, false};

// The file's lines; empty when there is no file. False with `refusal` filled when a
// file lies there that the rules refuse (a pipe, a folder, a link, another login's).
bool readLines(const QString& file, const OpenRules& rules, QStringList* out, OpenRefusal* refusal = nullptr)
{
    out->clear();
    QByteArray bytes;
    OpenRefusal r;
    if (!readWholeFile(file, &bytes, IniFile::maxBytes, rules, &r)) {
        if (refusal) *refusal = r;
        // A missing file counts as success with no lines, which lets a first write create it.
        return r.kind == OpenRefusal::Missing;
    }
    if (refusal) *refusal = OpenRefusal();
    QString text = decodeText(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    *out = text.split(QLatin1Char('\n'));
    // The final line end leaves an empty last element: "a=1\n" splits into "a=1" and "". Without
    // dropping it, each write would add a blank line, as writeLines() ends the last line itself.
    if (!out->isEmpty() && out->last().isEmpty()) out->removeLast();
    return true;
}

QStringList readLines(const QString& file)
{
    QStringList lines;
    // The result is ignored: a refused file reads as one without keys.
    readLines(file, kAnywhere, &lines);
    return lines;
}

bool isSection(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    // Text after the bracket is ignored, so "[ A ] x" names A. Callers test for a section before a
    // key, so "[a]=1" is a section.
    if (!t.startsWith(QLatin1Char('[')) || !t.contains(QLatin1Char(']'))) return false;
    if (name) *name = t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
    return true;
}

bool keyOf(const QString& line, QString* key, QString* value)
{
    // The first equals sign divides the line: "a=b=c" has the key a and the value "b=c". Only a
    // leading semicolon marks a comment; a line starting with # and holding an equals sign counts
    // as a key.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) return false;
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char(';'))) return false;
    if (key) *key = line.left(eq).trimmed();
    if (value) {
        // Trimming comes before the quotes are removed, so spaces inside them are kept. The length
        // test stops a lone quote from serving as both ends of a pair.
        QString v = line.mid(eq + 1).trimmed();
        // Windows strips one pair of surrounding quotes.
        if (v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) ||
                              (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return true;
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0 || trLower(a) == trLower(b); }

bool writeLines(const QString& file, const QStringList& lines, WriteFailure* failure = nullptr)
{
    Paths::ensureDir(QFileInfo(file).absolutePath());
    return writeFileWhole(file, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(), failure);
}

} // namespace

namespace {

QString valueOf(const QStringList& lines, const QString& section, const QString& key)
{
    // The search goes on into later sections of the same name, and the first matching key wins. A
    // missing key and an empty value both come back as empty text.
    bool inSection = false;
    for (const QString& line : lines) {
        QString name;
        if (isSection(line, &name)) {
            inSection = same(name, section);
            continue;
        }
        QString k, v;
        if (inSection && keyOf(line, &k, &v) && same(k, key)) return v.left(254);
    }
    return {};
}

// `lines` with `key` of `section` set to `value`: the key keeps its written name, a new
// key goes at the end of its section, a new section at the end of the file.
void setValue(QStringList& lines, const QString& section, const QString& key, const QString& value)
{
    // A line break in the value would start a new line that could be read as a key or section;
    // "a\r\nb" is stored as "a b".
    QString cleanValue = value;
    cleanValue.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString newLine = key + QLatin1Char('=') + cleanValue;
    qsizetype sectionAt = -1, lastInSection = -1;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString name;
        if (isSection(lines[i], &name)) {
            // Only the first section of that name is edited. A key added there comes before one in
            // a later section of the same name, so valueOf() finds the new value.
            if (inSection) break;
            inSection = same(name, section);
            if (inSection) sectionAt = lastInSection = i;
            continue;
        }
        if (!inSection) continue;
        QString k;
        if (keyOf(lines[i], &k, nullptr)) {
            if (same(k, key)) {
                lines[i] = k + QLatin1Char('=') + cleanValue;
                return;
            }
        }
        // Remembers the last line with content, so a new key goes before trailing blanks. For [A],
        // x=1, blank, [B] this is index 1; the key lands at 2 and the blank still separates the
        // sections.
        if (!lines[i].trimmed().isEmpty()) lastInSection = i;
    }
    if (sectionAt < 0) {
        // Sets a new section apart with a blank line, unless the file is empty or already ends in
        // one.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines << QString();
        lines << QLatin1Char('[') + section + QLatin1Char(']') << newLine;
    } else {
        lines.insert(lastInSection + 1, newLine);
    }
}

} // namespace

QString IniFile::read(const QString& section, const QString& key, const QString& file)
{
    return valueOf(readLines(file), section, key);
}

QString IniFile::read(const QString& section, const QString& key, const QString& file, const OpenRules& rules,
                      OpenRefusal* refusal)
{
    QStringList lines;
    // After a refusal the list is empty and so is the answer; `refusal` is what tells the caller
    // why.
    readLines(file, rules, &lines, refusal);
    return valueOf(lines, section, key);
}

QStringList IniFile::keys(const QString& section, const QString& file)
{
    QStringList out;
    bool inSection = false;
    for (const QString& line : readLines(file)) {
        QString name;
        if (isSection(line, &name)) {
            inSection = same(name, section);
            continue;
        }
        QString k;
        // Keys come in file order with their written case, and repeated ones are listed again.
        if (inSection && keyOf(line, &k, nullptr)) out << k;
    }
    return out;
}

bool IniFile::write(const QString& section, const QString& key, const QString& value, const QString& file,
                    WriteFailure* failure)
{
    QStringList lines;
    OpenRefusal refused;
    readLines(file, kAnywhere, &lines, &refused);
    // A file that is there but cannot be read whole is not replaced by one key.
    if (refused.kind == OpenRefusal::TooLarge || refused.kind == OpenRefusal::Unreadable) {
        // An oversized file is reported as EFBIG, a code systemErrorInTurkish() has words for.
        if (failure) *failure = {refused.kind == OpenRefusal::TooLarge ? EFBIG : refused.error, file};
        return false;
    }
    setValue(lines, section, key, value);
    return writeLines(file, lines, failure);
}

bool IniFile::write(const QString& section, const QString& key, const QString& value, const QString& file,
                    const OpenRules& rules, OpenRefusal* refusal, WriteFailure* failure)
{
    QStringList lines;
    // Any refusal except a missing file ends here with the file untouched; the reason is in
    // `refusal`, not in `failure`.
    if (!readLines(file, rules, &lines, refusal)) return false;
    setValue(lines, section, key, value);
    return writeLines(file, lines, failure);
}

bool IniFile::removeKey(const QString& section, const QString& key, const QString& file)
{
    QStringList lines = readLines(file);
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString name;
        if (isSection(lines[i], &name)) {
            inSection = same(name, section);
            continue;
        }
        QString k;
        if (inSection && keyOf(lines[i], &k, nullptr) && same(k, key)) {
            // Returns at once, so the shifted indexes do not matter and later duplicates stay.
            // False means either that no key matched, with nothing written, or that the write
            // failed.
            lines.removeAt(i);
            return writeLines(file, lines);
        }
    }
    return false;
}

} // namespace vk
