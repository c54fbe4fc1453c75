#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "platform/TurkishText.h"
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace vk {

QString decodeText(const QByteArray& bytes)
{
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(b);
    if (!utf8.hasError()) return s;
    return fromCp1254(b);
}

namespace {

QStringList readLines(const QString& file, bool* exists)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (exists) *exists = false;
        return {};
    }
    if (exists) *exists = true;
    QString text = decodeText(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

bool isSection(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')) || !t.contains(QLatin1Char(']'))) return false;
    if (name) *name = t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
    return true;
}

bool keyOf(const QString& line, QString* key, QString* value)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) return false;
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char(';'))) return false;
    if (key) *key = line.left(eq).trimmed();
    if (value) {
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

QString IniFile::read(const QString& section, const QString& key, const QString& file)
{
    const QStringList lines = readLines(file, nullptr);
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

QStringList IniFile::keys(const QString& section, const QString& file)
{
    QStringList out;
    bool inSection = false;
    for (const QString& line : readLines(file, nullptr)) {
        QString name;
        if (isSection(line, &name)) {
            inSection = same(name, section);
            continue;
        }
        QString k;
        if (inSection && keyOf(line, &k, nullptr)) out << k;
    }
    return out;
}

bool IniFile::write(const QString& section, const QString& key, const QString& value, const QString& file,
                    WriteFailure* failure)
{
    QStringList lines = readLines(file, nullptr);
    QString cleanValue = value;
    cleanValue.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString newLine = key + QLatin1Char('=') + cleanValue;
    qsizetype sectionAt = -1, lastInSection = -1;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString name;
        if (isSection(lines[i], &name)) {
            if (inSection) break;
            inSection = same(name, section);
            if (inSection) sectionAt = lastInSection = i;
            continue;
        }
        if (!inSection) continue;
        QString k;
        if (keyOf(lines[i], &k, nullptr)) {
            if (same(k, key)) {
                lines[i] = k + QLatin1Char('=') + cleanValue; // the key keeps its written name
                return writeLines(file, lines, failure);
            }
        }
        if (!lines[i].trimmed().isEmpty()) lastInSection = i;
    }
    if (sectionAt < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines << QString();
        lines << QLatin1Char('[') + section + QLatin1Char(']') << newLine;
    } else {
        lines.insert(lastInSection + 1, newLine);
    }
    return writeLines(file, lines, failure);
}

bool IniFile::removeKey(const QString& section, const QString& key, const QString& file)
{
    QStringList lines = readLines(file, nullptr);
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString name;
        if (isSection(lines[i], &name)) {
            inSection = same(name, section);
            continue;
        }
        QString k;
        if (inSection && keyOf(lines[i], &k, nullptr) && same(k, key)) {
            lines.removeAt(i);
            return writeLines(file, lines);
        }
    }
    return false;
}

} // namespace vk
