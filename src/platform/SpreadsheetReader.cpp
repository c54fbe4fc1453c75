#include "platform/SpreadsheetReader.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <freexl.h>
#include <zip.h>
#include <cmath>
#include <unordered_map>

namespace vk {

namespace {

QString tr(const char* s) { return QString::fromUtf8(s); }

// Cells of one sheet, kept sparse: a sheet of a thousand rows costs a thousand rows,
// whatever its declared size.
class SheetCells {
public:
    void clear()
    {
        m_cells.clear();
        m_lastRow = 0;
    }
    void set(int row, int column, QString text)
    {
        if (text.isEmpty()) return;
        m_cells[key(row, column)] = std::move(text);
        if (row > m_lastRow) m_lastRow = row;
    }
    QString get(int row, int column) const
    {
        if (row < 1 || column < 1) return {};
        auto it = m_cells.find(key(row, column));
        return it == m_cells.end() ? QString() : it->second;
    }
    qint64 size() const { return qint64(m_cells.size()); }
    int lastRow() const { return m_lastRow; }
    void swap(SheetCells& other)
    {
        m_cells.swap(other.m_cells);
        std::swap(m_lastRow, other.m_lastRow);
    }

private:
    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }
    std::unordered_map<quint64, QString> m_cells;
    int m_lastRow = 0;
};

// "B7" → row 7, column 2. False for anything else.
bool parseCellRef(QStringView ref, int* row, int* column)
{
    int i = 0, col = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        const QChar c = ref[i].toUpper();
        if (c < u'A' || c > u'Z') return false;
        col = col * 26 + (c.unicode() - 'A' + 1);
        if (col > 1 << 20) return false;
        ++i;
    }
    if (i == 0 || i == ref.size()) return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1) return false;
    *row = r;
    *column = col;
    return true;
}

// True for a number format that shows a date or a time: the built-in ids and any
// custom code with d, m, y, h or s outside quoted text and brackets.
bool isDateFormat(int id, const QString& code)
{
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47)) return true;
    if (code.isEmpty()) return false;
    bool quoted = false;
    int bracket = 0;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') { quoted = !quoted; continue; }
        if (quoted) continue;
        if (c == u'\\' || c == u'_' || c == u'*') { ++i; continue; }
        if (c == u'[') { ++bracket; continue; }
        if (c == u']') { if (bracket) --bracket; continue; }
        if (bracket) continue;
        const QChar l = c.toLower();
        if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u's') return true;
    }
    return false;
}

// ---------------------------------------------------------------- .xlsx

// What both formats share: the current sheet's cells, read whole when it is selected.
class SheetReader : public WorkbookReader {
public:
    int currentSheet() const override { return m_current; }
    QString cell(int row, int column) const override { return m_cells.get(row, column); }
    int lastRow() const override { return m_cells.lastRow(); }

protected:
    void keep(SheetCells& cells, int index)
    {
        m_cells.swap(cells);
        m_current = index;
    }

private:
    SheetCells m_cells;
    int m_current = -1;
};

class XlsxReader final : public SheetReader {
public:
    XlsxReader(zip_t* archive, const Limits& limits) : m_zip(archive), m_limits(limits) {}
    ~XlsxReader() override
    {
        if (m_zip) zip_discard(m_zip);
    }

    bool load(QString* error)
    {
        QByteArray workbook;
        if (!readEntry("xl/workbook.xml", &workbook, error, true)) return false;
        QByteArray rels;
        if (!readEntry("xl/_rels/workbook.xml.rels", &rels, error, true)) return false;
        if (!parseRelations(rels, error) || !parseWorkbook(workbook, error)) return false;
        if (m_sheets.isEmpty()) {
            *error = tr("Çalışma kitabında hiç çalışma sayfası yok.");
            return false;
        }
        QByteArray strings;
        if (!readEntry("xl/sharedStrings.xml", &strings, error, false)) return false;
        if (!strings.isEmpty() && !parseSharedStrings(strings, error)) return false;
        QByteArray styles;
        if (!readEntry("xl/styles.xml", &styles, error, false)) return false;
        if (!styles.isEmpty() && !parseStyles(styles, error)) return false;
        return true;
    }

    QStringList sheetNames() const override
    {
        QStringList names;
        for (const Sheet& s : m_sheets) names << s.name;
        return names;
    }

    bool selectSheet(int index, QString* error) override
    {
        if (index < 0 || index >= m_sheets.size()) {
            *error = tr("Çalışma sayfası bulunamadı.");
            return false;
        }
        QByteArray xml;
        if (!readEntry(m_sheets[index].part, &xml, error, true)) return false;
        SheetCells cells;
        if (!parseSheet(xml, &cells, error)) return false;
        keep(cells, index);
        return true;
    }

private:
    struct Sheet {
        QString name;
        QByteArray part; // archive entry name
    };

    // Reads one entry whole, inflating no more than the cap (the declared size is not trusted).
    bool readEntry(const QByteArray& name, QByteArray* out, QString* error, bool required)
    {
        out->clear();
        zip_int64_t index = zip_name_locate(m_zip, name.constData(), ZIP_FL_NOCASE);
        if (index < 0) {
            if (required) *error = tr("Dosya bir Excel çalışma kitabı değil: içinde çalışma kitabı bölümü (%1) yok.")
                                       .arg(QString::fromUtf8(name));
            return !required;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)
            && qint64(st.size) > m_limits.maxEntryBytes) {
            *error = tooLarge();
            return false;
        }
        zip_file_t* f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!f) {
            *error = damaged();
            return false;
        }
        char buffer[65536];
        for (;;) {
            const zip_int64_t n = zip_fread(f, buffer, sizeof buffer);
            if (n < 0) {
                zip_fclose(f);
                out->clear();
                *error = damaged();
                return false;
            }
            if (n == 0) break;
            if (out->size() + n > m_limits.maxEntryBytes) {
                zip_fclose(f);
                out->clear();
                *error = tooLarge();
                return false;
            }
            out->append(buffer, int(n));
        }
        zip_fclose(f);
        return true;
    }

    static QString damaged() { return tr("Çalışma kitabı bozuk ya da okunamıyor."); }
    static QString tooLarge() { return tr("Çalışma kitabı okunamayacak kadar büyük."); }
    static QString badXml(const QXmlStreamReader& x)
    {
        return tr("Çalışma kitabı bozuk: %1 (satır %2).").arg(x.errorString()).arg(x.lineNumber());
    }

    bool parseRelations(const QByteArray& xml, QString* error)
    {
        QXmlStreamReader x(xml);
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"Relationship") {
                const auto a = x.attributes();
                m_relations.insert(a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Target")).toString());
            }
        }
        if (x.hasError()) {
            *error = badXml(x);
            return false;
        }
        return true;
    }

    bool parseWorkbook(const QByteArray& xml, QString* error)
    {
        QXmlStreamReader x(xml);
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement()) continue;
            if (x.name() == u"workbookPr") {
                const auto v = x.attributes().value(QLatin1String("date1904"));
                m_date1904 = v == u"1" || v == u"true";
            } else if (x.name() == u"sheet") {
                const auto a = x.attributes();
                QString id;
                for (const auto& attr : a)
                    if (attr.name() == u"id") id = attr.value().toString();
                QString target = m_relations.value(id);
                if (target.isEmpty()) continue;
                if (target.startsWith(u'/')) target = target.mid(1);
                else target = QStringLiteral("xl/") + target;
                m_sheets.append(Sheet{a.value(QLatin1String("name")).toString(), target.toUtf8()});
            }
        }
        if (x.hasError()) {
            *error = badXml(x);
            return false;
        }
        return true;
    }

    bool parseSharedStrings(const QByteArray& xml, QString* error)
    {
        QXmlStreamReader x(xml);
        QString current;
        bool inString = false;
        int phonetic = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == u"si") {
                    inString = true;
                    current.clear();
                } else if (x.name() == u"rPh") {
                    ++phonetic;
                } else if (x.name() == u"t" && inString && !phonetic) {
                    current += x.readElementText();
                }
            } else if (x.isEndElement()) {
                if (x.name() == u"si") {
                    m_strings.append(current);
                    inString = false;
                } else if (x.name() == u"rPh" && phonetic) {
                    --phonetic;
                }
            }
        }
        if (x.hasError()) {
            *error = badXml(x);
            return false;
        }
        return true;
    }

    bool parseStyles(const QByteArray& xml, QString* error)
    {
        QXmlStreamReader x(xml);
        QHash<int, QString> codes;
        bool inCellXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == u"numFmt") {
                    const auto a = x.attributes();
                    codes.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
                } else if (x.name() == u"cellXfs") {
                    inCellXfs = true;
                } else if (x.name() == u"xf" && inCellXfs) {
                    const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                    m_styleIsDate.append(isDateFormat(id, codes.value(id)));
                }
            } else if (x.isEndElement() && x.name() == u"cellXfs") {
                inCellXfs = false;
            }
        }
        if (x.hasError()) {
            *error = badXml(x);
            return false;
        }
        return true;
    }

    QString cellText(QStringView type, int style, const QString& value, const QString& inlineText) const
    {
        if (type == u"s") {
            bool ok = false;
            const int i = value.toInt(&ok);
            return ok && i >= 0 && i < m_strings.size() ? m_strings[i] : QString();
        }
        if (type == u"inlineStr") return inlineText;
        if (type == u"str" || type == u"e") return value;
        if (type == u"b") return value.trimmed() == u"1" ? tr("DOĞRU") : tr("YANLIŞ");
        if (value.isEmpty()) return {};
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok) return value;
        if (style >= 0 && style < m_styleIsDate.size() && m_styleIsDate[style]) {
            const QString date = spreadsheetDateText(number, m_date1904);
            if (!date.isEmpty()) return date;
        }
        // Whole numbers keep their literal digits, so long barcodes never pass through a double.
        const QString literal = value.trimmed();
        bool digitsOnly = !literal.isEmpty();
        for (int i = 0; i < literal.size() && digitsOnly; ++i)
            digitsOnly = literal[i].isDigit() || (i == 0 && literal[i] == u'-');
        if (digitsOnly && literal != u"-") return literal;
        return spreadsheetNumberText(number);
    }

    bool parseSheet(const QByteArray& xml, SheetCells* cells, QString* error) const
    {
        QXmlStreamReader x(xml);
        int row = 0, column = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement()) continue;
            if (x.name() == u"row") {
                const auto r = x.attributes().value(QLatin1String("r"));
                row = r.isEmpty() ? row + 1 : r.toInt();
                column = 0;
                if (row < 1 || row > m_limits.maxRows) {
                    *error = tr("Çalışma sayfası okunamayacak kadar çok satır içeriyor (en fazla %1 satır okunur).")
                                 .arg(m_limits.maxRows);
                    return false;
                }
            } else if (x.name() == u"c") {
                const auto a = x.attributes();
                const auto ref = a.value(QLatin1String("r"));
                int r = row, c = column + 1;
                if (!ref.isEmpty() && !parseCellRef(ref, &r, &c)) {
                    *error = damaged();
                    return false;
                }
                if (r > m_limits.maxRows || c > m_limits.maxColumns) {
                    *error = tr("Çalışma sayfası okunamayacak kadar büyük.");
                    return false;
                }
                row = r;
                column = c;
                const QString type = a.value(QLatin1String("t")).toString();
                const int style = a.hasAttribute(QLatin1String("s")) ? a.value(QLatin1String("s")).toInt() : -1;
                QString value, inlineText;
                while (!x.atEnd()) {
                    x.readNext();
                    if (x.isEndElement() && x.name() == u"c") break;
                    if (!x.isStartElement()) continue;
                    if (x.name() == u"v") value = x.readElementText();
                    else if (x.name() == u"t") inlineText += x.readElementText();
                }
                cells->set(r, c, cellText(type, style, value, inlineText));
                if (cells->size() > m_limits.maxCells) {
                    *error = tr("Çalışma sayfası okunamayacak kadar büyük.");
                    return false;
                }
            }
        }
        if (x.hasError()) {
            *error = badXml(x);
            return false;
        }
        return true;
    }

    zip_t* m_zip;
    Limits m_limits;
    QHash<QString, QString> m_relations;
    QList<Sheet> m_sheets;
    QStringList m_strings;
    QList<bool> m_styleIsDate;
    bool m_date1904 = false;
};

// ---------------------------------------------------------------- .xls

class XlsReader final : public SheetReader {
public:
    XlsReader(const void* handle, const Limits& limits) : m_handle(handle), m_limits(limits) {}
    ~XlsReader() override
    {
        if (m_handle) freexl_close(m_handle);
    }

    bool load(QString* error)
    {
        unsigned int count = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
            *error = tr("Çalışma kitabı bozuk ya da okunamıyor.");
            return false;
        }
        for (unsigned short i = 0; i < count; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(m_handle, i, &name) != FREEXL_OK) {
                *error = tr("Çalışma kitabı bozuk ya da okunamıyor.");
                return false;
            }
            m_names << QString::fromUtf8(name ? name : "");
        }
        if (m_names.isEmpty()) {
            *error = tr("Çalışma kitabında hiç çalışma sayfası yok.");
            return false;
        }
        return true;
    }

    QStringList sheetNames() const override { return m_names; }

    bool selectSheet(int index, QString* error) override
    {
        const QString unreadable = tr("Çalışma sayfası okunamıyor.");
        if (index < 0 || index >= m_names.size()) {
            *error = tr("Çalışma sayfası bulunamadı.");
            return false;
        }
        if (freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index)) != FREEXL_OK) {
            *error = unreadable;
            return false;
        }
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(m_handle, &rows, &columns) != FREEXL_OK) {
            *error = unreadable;
            return false;
        }
        if (rows > unsigned(m_limits.maxRows)) {
            *error = tr("Çalışma sayfası okunamayacak kadar çok satır içeriyor (en fazla %1 satır okunur).")
                         .arg(m_limits.maxRows);
            return false;
        }
        SheetCells cells;
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(m_handle, r, c, &v) != FREEXL_OK) {
                    *error = unreadable;
                    return false;
                }
                cells.set(int(r) + 1, int(c) + 1, text(v));
                if (cells.size() > m_limits.maxCells) {
                    *error = tr("Çalışma sayfası okunamayacak kadar büyük.");
                    return false;
                }
            }
        }
        keep(cells, index);
        return true;
    }

private:
    static QString text(const FreeXL_CellValue& v)
    {
        switch (v.type) {
        case FREEXL_CELL_INT:
            return QString::number(v.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return spreadsheetNumberText(v.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            return QString::fromUtf8(v.value.text_value);
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME: {
            // The library gives dates as "YYYY-MM-DD[ hh:mm:ss]".
            const QString s = QString::fromUtf8(v.value.text_value);
            const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
            if (!d.isValid()) return s;
            QString out = d.toString(QStringLiteral("dd.MM.yyyy"));
            const QString time = s.mid(11);
            if (!time.isEmpty() && time != u"00:00:00") out += u' ' + time;
            return out;
        }
        case FREEXL_CELL_TIME:
            return QString::fromUtf8(v.value.text_value);
        default:
            return {};
        }
    }

    const void* m_handle;
    Limits m_limits;
    QStringList m_names;
};

} // namespace

QString spreadsheetNumberText(double value)
{
    if (!std::isfinite(value)) return {};
    if (value == std::floor(value) && std::fabs(value) < 1e15) return QString::number(value, 'f', 0);
    QString s = QString::number(value, 'f', 10);
    while (s.endsWith(u'0')) s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
    if (s == u"-0" || s.isEmpty()) s = QStringLiteral("0");
    s.replace(u'.', u',');
    return s;
}

QString spreadsheetDateText(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465.0) return {};
    qint64 days = qint64(std::floor(serial));
    double fraction = serial - double(days);
    QDate date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(days);
    } else {
        if (days == 60) return {}; // 29 February 1900 never was
        if (days == 0) return {};
        date = days < 60 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
    }
    QString out = date.toString(QStringLiteral("dd.MM.yyyy"));
    const int seconds = int(std::llround(fraction * 86400.0));
    if (seconds > 0 && seconds < 86400) out += u' ' + QTime(0, 0).addSecs(seconds).toString(QStringLiteral("HH:mm:ss"));
    return out;
}

std::unique_ptr<WorkbookReader> WorkbookReader::open(const QString& path, QString* error)
{
    return open(path, Limits{}, error);
}

std::unique_ptr<WorkbookReader> WorkbookReader::open(const QString& path, const Limits& limits, QString* error)
{
    QString ignored;
    if (!error) error = &ignored;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = tr("Dosya açılamadı: %1").arg(file.errorString());
        return nullptr;
    }
    const QByteArray head = file.read(8);
    file.close();
    const QByteArray local = QFile::encodeName(path);

    if (head.startsWith("PK")) {
        int code = 0;
        zip_t* z = zip_open(local.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
        if (!z) {
            *error = tr("Çalışma kitabı bozuk ya da okunamıyor.");
            return nullptr;
        }
        auto reader = std::make_unique<XlsxReader>(z, limits);
        if (!reader->load(error)) return nullptr;
        return reader;
    }
    if (head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"))) {
        if (file.size() > limits.maxEntryBytes) {
            *error = tr("Çalışma kitabı okunamayacak kadar büyük.");
            return nullptr;
        }
        const void* handle = nullptr;
        const int rc = freexl_open(local.constData(), &handle);
        if (rc != FREEXL_OK) {
            if (handle) freexl_close(handle);
            *error = tr("Çalışma kitabı bozuk, parola ile korunuyor ya da okunamıyor.");
            return nullptr;
        }
        auto reader = std::make_unique<XlsReader>(handle, limits);
        if (!reader->load(error)) return nullptr;
        return reader;
    }
    *error = tr("Dosya bir Excel çalışma kitabı değil.");
    return nullptr;
}

} // namespace vk
