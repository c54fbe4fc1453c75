#include "platform/Spreadsheet.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include <QFile>
#include <QFileInfo>
#include <xlsxwriter.h>
#include <map>

namespace vk {

struct SpreadsheetWriter::Data {
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
    std::map<std::pair<int, QString>, lxw_format*> formats; // one format per style combination

    lxw_format* format(const Style& s)
    {
        const int key = (s.bold ? 1 : 0) | (s.border ? 2 : 0) | (s.textFormat ? 4 : 0) | (s.center ? 8 : 0);
        if (key == 0 && s.numberFormat.isEmpty()) return nullptr;
        const std::pair<int, QString> id(key, s.numberFormat);
        auto it = formats.find(id);
        if (it != formats.end()) return it->second;
        lxw_format* f = workbook_add_format(workbook);
        if (!f) return nullptr;
        if (s.bold) format_set_bold(f);
        if (s.border) format_set_border(f, LXW_BORDER_THIN);
        if (s.textFormat) format_set_num_format_index(f, 49); // the built-in text format "@"
        if (s.center) format_set_align(f, LXW_ALIGN_CENTER);
        if (!s.numberFormat.isEmpty()) format_set_num_format(f, s.numberFormat.toUtf8().constData());
        formats.emplace(id, f);
        return f;
    }
};

SpreadsheetWriter::SpreadsheetWriter() : d(std::make_unique<Data>()) {}

SpreadsheetWriter::~SpreadsheetWriter() { discard(); }

bool SpreadsheetWriter::create(const QString& path, const QString& sheetName)
{
    discard();
    const QFileInfo info(path);
    if (!Paths::ensureDir(info.absolutePath())) return false;
    m_path = path;
    lxw_workbook_options options{};
    const QByteArray tmp = QFile::encodeName(Paths::tempDir());
    if (Paths::privateTempDir(true)) options.tmpdir = const_cast<char*>(tmp.constData());
    d->workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!d->workbook) return false;
    d->sheet = workbook_add_worksheet(d->workbook, sheetName.toUtf8().constData());
    if (!d->sheet) {
        discard();
        return false;
    }
    return true;
}

bool SpreadsheetWriter::isOpen() const { return d->workbook && d->sheet; }

bool SpreadsheetWriter::setColumnWidth(int column, double width)
{
    if (!isOpen()) return false;
    return worksheet_set_column(d->sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr) == LXW_NO_ERROR;
}

bool SpreadsheetWriter::writeText(int row, int column, const QString& text, const Style& style)
{
    if (!isOpen()) return false;
    if (text.isEmpty()) return writeBlank(row, column, style);
    const QByteArray utf8 = text.toUtf8();
    return worksheet_write_string(d->sheet, lxw_row_t(row), lxw_col_t(column), utf8.constData(), d->format(style)) ==
           LXW_NO_ERROR;
}

bool SpreadsheetWriter::writeNumber(int row, int column, double value, const Style& style)
{
    if (!isOpen()) return false;
    return worksheet_write_number(d->sheet, lxw_row_t(row), lxw_col_t(column), value, d->format(style)) == LXW_NO_ERROR;
}

bool SpreadsheetWriter::writeBlank(int row, int column, const Style& style)
{
    if (!isOpen()) return false;
    lxw_format* f = d->format(style);
    if (!f) return true; // an empty cell without a format is nothing to write
    return worksheet_write_blank(d->sheet, lxw_row_t(row), lxw_col_t(column), f) == LXW_NO_ERROR;
}

bool SpreadsheetWriter::merge(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString& text,
                              const Style& style)
{
    if (!isOpen()) return false;
    if (firstRow == lastRow && firstColumn == lastColumn) return writeText(firstRow, firstColumn, text, style);
    const QByteArray utf8 = text.toUtf8();
    return worksheet_merge_range(d->sheet, lxw_row_t(firstRow), lxw_col_t(firstColumn), lxw_row_t(lastRow),
                                 lxw_col_t(lastColumn), utf8.constData(), d->format(style)) == LXW_NO_ERROR;
}

bool SpreadsheetWriter::close()
{
    if (!d->workbook) return false;
    lxw_workbook* wb = d->workbook;
    d->workbook = nullptr;
    d->sheet = nullptr;
    d->formats.clear();
    const lxw_error rc = workbook_close(wb); // frees the workbook whatever the result
    if (rc != LXW_NO_ERROR) {
        QFile::remove(m_path);
        return false;
    }
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

void SpreadsheetWriter::discard()
{
    if (!d->workbook) return;
    // libxlsxwriter writes only at close; closing into the path and removing it is the
    // one way to free a workbook.
    workbook_close(d->workbook);
    d->workbook = nullptr;
    d->sheet = nullptr;
    d->formats.clear();
    QFile::remove(m_path);
}

QString SpreadsheetWriter::exportPath(const QString& title)
{
    QString name = title.trimmed();
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : name)
        if (forbidden.contains(c) || c.unicode() < 32) c = QLatin1Char('_');
    if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) name.prepend(QStringLiteral("Liste"));
    const QString dir = Paths::documentsDir() + QStringLiteral("/Velmora Kütüphane");
    const QString stamp = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    QString path = dir + QLatin1Char('/') + name + QLatin1Char(' ') + stamp + QStringLiteral(".xlsx");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir + QLatin1Char('/') + name + QLatin1Char(' ') + stamp + QStringLiteral(" (") + QString::number(n) +
               QStringLiteral(").xlsx");
    return path;
}

} // namespace vk
