#include "platform/Spreadsheet.h"
#include "platform/ChosenFile.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <xlsxwriter.h>
#include <cerrno>
#include <map>
#include <unistd.h>

namespace vk {

struct SpreadsheetWriter::Data {
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
    std::map<std::pair<int, QString>, lxw_format*> formats; // one format per style combination
    std::unique_ptr<ChosenFile> out; // the new file beside the chosen name
    QString staged;                  // the program's own temporary folder: the library writes the workbook here

    void removeStaged()
    {
        if (!staged.isEmpty()) ::unlink(QFile::encodeName(staged).constData());
        staged.clear();
    }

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
    m_problem.clear();
    m_refused = false;
    m_path = path;
    const QString folder = QFileInfo(path).absolutePath();
    // The export folder must be this login's own, one it may enter and write: a place the
    // program chose, so a failure of the export, told with the folder, owner and cause.
    if (QDir::cleanPath(folder) == QDir::cleanPath(exportFolder())) {
        m_problem = exportFolderProblem(path);
        if (!m_problem.isEmpty()) return false;
    }
    // The name is checked before anything is made, a folder included.
    const QString refusal = chosenFileRefusal(path);
    if (!refusal.isEmpty()) {
        m_problem = refusal;
        m_refused = true;
        return false;
    }
    if (!Paths::ensureDir(folder)) {
        m_problem = folderNotMade(path, errno);
        return false;
    }
    d->out = std::make_unique<ChosenFile>(path);
    if (!d->out->open()) {
        m_problem = d->out->problem();
        m_refused = d->out->refused();
        d->out.reset();
        return false;
    }
    // The library opens its file by name: it writes in the program's own temporary
    // folder, which only this login may enter, and the workbook is copied into the new
    // file beside the name at close(). Nothing is ever written by name anywhere else.
    const QString temp = Paths::tempDir();
    WriteFailure made{temp.isEmpty() ? Paths::tempDirError() : 0, Paths::tempDirBase()};
    if (!temp.isEmpty()) {
        const QString staged = temp + QStringLiteral("/.tablo.") +
                               QString::number(QRandomGenerator::global()->generate64() & 0xffffffffffffULL, 16) +
                               QStringLiteral(".xlsx");
        if (createNewFile(staged, &made)) d->staged = staged;
        else made = {made.error ? made.error : EIO, temp};
    }
    if (made.failed()) {
        m_problem = tempFailureMessage(path, made);
        discard();
        return false;
    }
    const QByteArray tmp = QFile::encodeName(temp);
    lxw_workbook_options options{};
    options.tmpdir = const_cast<char*>(tmp.constData());
    d->workbook = workbook_new_opt(QFile::encodeName(d->staged).constData(), &options);
    if (!d->workbook) {
        discard();
        return false;
    }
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
    std::unique_ptr<ChosenFile> out = std::move(d->out);
    bool ok = rc == LXW_NO_ERROR;
    if (!ok) {
        // The library keeps no error number: a full disk is seen on the disk itself.
        out->failed(diskFullAt(QFileInfo(d->staged).absolutePath()) ? ENOSPC : EIO);
    } else {
        OpenRefusal refusal;
        const std::unique_ptr<QFile> in = openForReading(d->staged, {}, &refusal);
        if (!in) {
            ok = false;
            out->failed(refusal.error ? refusal.error : EIO);
        }
        QByteArray buffer(256 * 1024, Qt::Uninitialized);
        while (ok) {
            const qint64 n = in->read(buffer.data(), buffer.size());
            if (n < 0) {
                ok = false;
                out->failed(EIO);
            }
            if (n <= 0) break;
            ok = out->write(buffer.constData(), n);
        }
    }
    d->removeStaged();
    ok = ok && out->commit();
    if (!ok) {
        m_problem = out->problem();
        m_refused = out->refused();
    }
    return ok;
}

void SpreadsheetWriter::discard()
{
    // libxlsxwriter writes only at close; closing into the new file and removing it is
    // the one way to free a workbook. The chosen name is never touched.
    if (d->workbook) workbook_close(d->workbook);
    d->workbook = nullptr;
    d->sheet = nullptr;
    d->formats.clear();
    d->removeStaged();
    d->out.reset();
}

QString SpreadsheetWriter::exportFolder() { return Paths::documentsDir() + QStringLiteral("/Velmora Kütüphane"); }

QString SpreadsheetWriter::exportFolderProblem(const QString& path)
{
    const QString why = folderRefusal(exportFolder(), true);
    if (why.isEmpty()) return {};
    return QDir::toNativeSeparators(path) + QStringLiteral("\n\n") + why +
           QStringLiteral(" Excel' e aktarılan listeler bu klasöre kaydedilir: klasör düzeltilene ya da kaldırılana "
                          "kadar liste aktarılamaz. Gerekirse bilgisayarın yöneticisine başvurunuz.");
}

QString SpreadsheetWriter::exportPath(const QString& title)
{
    QString name = title.trimmed();
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : name)
        if (forbidden.contains(c) || c.unicode() < 32) c = QLatin1Char('_');
    if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) name.prepend(QStringLiteral("Liste"));
    const QString stamp = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    const QString base = exportFolder() + QLatin1Char('/') + name + QLatin1Char(' ') + stamp;
    QString path = base + QStringLiteral(".xlsx");
    // A folder that cannot be searched tells nothing of which names are free: no search;
    // create() writes nothing there and names the folder.
    if (!exportFolderProblem(path).isEmpty()) return path;
    for (int n = 2; n <= kNumberedNames && nameTaken(path); ++n)
        path = base + QStringLiteral(" (") + QString::number(n) + QStringLiteral(").xlsx");
    // Every numbered name taken: a name nobody can foresee.
    for (int attempt = 0; attempt < 8 && nameTaken(path); ++attempt)
        path = base + QLatin1Char(' ') +
               QString::number(QRandomGenerator::global()->generate64() & 0xffffffffffULL, 16).rightJustified(10, QLatin1Char('0')) +
               QStringLiteral(".xlsx");
    return path;
}

} // namespace vk
