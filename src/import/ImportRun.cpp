#include "import/ImportRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include "platform/Database.h"
#include "platform/SpreadsheetReader.h"
#include "platform/TurkishText.h"
#include "shared/TextRules.h"
#include <sqlite3.h>

namespace vk {

bool isYesWord(const QString& cell)
{
    static const QStringList yes = {QStringLiteral("EVET"), QStringLiteral("X"),   QStringLiteral("E"),
                                    QStringLiteral("Y"),    QStringLiteral("1"),   QStringLiteral("YES"),
                                    QStringLiteral("DOĞRU"), QStringLiteral("D"), QStringLiteral("VERİLEMEZ")};
    return yes.contains(trUpper(cell.trimmed()));
}

QString cutAndCase(const QString& cell, int size, int caseMode)
{
    QString text = cell.trimmed();
    if (size > 0 && text.size() > size) text = text.left(size).trimmed();
    return applyTextCase(text, caseMode);
}

QString cutForShow(const QString& text, int letters)
{
    const QString t = text.trimmed();
    if (t.size() <= letters) return t;
    return t.left(letters).trimmed() + QChar(0x2026);
}

int keptLetters(int size)
{
    // A number of up to 20 digits (longer than any the program stores) is kept whole, so a
    // number refused as too long is listed as it was read.
    if (size == SizeOwn) return kOtherCellLetters;
    return std::max(size, 20);
}

QStringList importCells(const WorkbookReader& reader, const ImportLayout& layout, int sheetRow)
{
    QStringList cells;
    cells.reserve(layout.columns.size());
    for (int column : layout.columns) cells << reader.cell(sheetRow, column);
    return cells;
}

bool isEmptyRow(const WorkbookReader& reader, int sheetRow, const QStringList& cells)
{
    for (const QString& c : cells)
        if (!c.trimmed().isEmpty()) return false;
    for (int column = 1; column <= 26; ++column)
        if (!reader.cell(sheetRow, column).trimmed().isEmpty()) return false;
    return true;
}

QString databaseWideCause(const Database& db)
{
    const QFileInfo file(db.path());
    if (db.lastFailureWasDiskFull())
        return QStringLiteral("veritabanının bulunduğu diskte yer kalmadı (%1)")
            .arg(QDir::toNativeSeparators(file.absolutePath()));
    if (db.lastFailureWasReadOnly())
        return QStringLiteral("veritabanı dosyasına yazılamıyor: dosya ya da bulunduğu disk salt okunur (%1)")
            .arg(QDir::toNativeSeparators(file.absoluteFilePath()));
    return {};
}

ImportOutcome runImport(Database& db, const WorkbookReader& reader, const ImportLayout& layout, RowImporter& importer,
                        bool testRun, const std::function<bool(const ImportProgress&)>& tick, int tickMs)
{
    ImportOutcome out;
    const QList<ImportField> fields = importer.fields();
    // A failed row is kept with its cells cut to their fields; a reason that quotes a cell
    // quotes it cut the same way.
    const auto keepFailed = [&](int row, int code, QString reason, const QStringList& cells, bool bounded = true) {
        if (bounded && out.failed.size() >= kFailedRowsListed) {
            ++out.failedNotListed;
            return;
        }
        FailedImportRow f{row, code, {}, {}};
        f.cells.reserve(cells.size());
        for (int n = 0; n < cells.size(); ++n) {
            const QString& cell = cells[n];
            const int letters = keptLetters(fields.value(n).size);
            if (cell.size() <= letters) {
                f.cells << cell;
                continue;
            }
            const QString cut = cutForShow(cell, letters);
            f.cells << cut;
            if (reason.size() > letters) reason.replace(cell.trimmed(), cut);
        }
        f.reason = reason.size() > kReasonLetters ? cutForShow(reason, kReasonLetters) : reason;
        f.reason.squeeze(); // a reason cut in place keeps no room for the text it quoted
        out.failed.append(std::move(f));
    };
    // A test run keeps every write of its rows inside this transaction and undoes them all.
    std::optional<Transaction> trial;
    if (testRun) {
        trial.emplace(db);
        if (!trial->ok()) {
            out.ok = false;
            out.error = databaseWideCause(db);
            if (out.error.isEmpty()) out.error = db.lastError();
            return out;
        }
    }
    // While the run lasts the log is synced at its checkpoints rather than at each of
    // thousands of commits (the database stays whole whatever stops the run; a power cut
    // may lose the last rows read, never half a row).
    struct SyncedAtCheckpoints {
        Database& db;
        explicit SyncedAtCheckpoints(Database& d) : db(d) { db.exec(QStringLiteral("PRAGMA synchronous=NORMAL")); }
        ~SyncedAtCheckpoints() { db.exec(QStringLiteral("PRAGMA synchronous=FULL")); }
    };
    std::optional<SyncedAtCheckpoints> synced;
    if (!testRun) synced.emplace(db);

    // Read right after a failure: a refusal of the database as a whole, said in the
    // librarian's words (empty for a refusal of the row itself).
    const auto wideCause = [&db] { return databaseWideCause(db); };
    // The cause of a failure the database reported: the database's own words for the row's
    // refusal, ours when the database as a whole refused.
    const auto cause = [&](const QString& said) {
        const QString wide = wideCause();
        return wide.isEmpty() ? said : wide;
    };
    // The run ends at `row`: the database refused the write as a whole.
    const auto halt = [&](int row) {
        out.haltedAt = row;
        out.haltCause = wideCause();
        out.haltAdvice = db.lastFailureWasDiskFull()
                             ? QStringLiteral("Diskte yer açıp aktarmayı yeniden başlatınız.")
                             : QStringLiteral("Veritabanı dosyasının ve bulunduğu klasörün yazma izinlerini denetleyip "
                                              "aktarmayı yeniden başlatınız.");
    };

    // Rows are committed in batches: each row is all or nothing inside its batch, and the
    // batch commits before every report, so the rows reported are the rows stored and
    // nothing handled during the report ever writes into an open batch.
    std::optional<Transaction> batch;
    QList<int> batchRows; // the rows accepted into the open batch
    // The open batch was not stored after all: its rows fail with `reason`.
    const auto failBatch = [&](const QString& reason) {
        out.counts.accepted -= batchRows.size();
        out.counts.failed += batchRows.size();
        // They are listed in sheet order among the rows that failed with them; those past
        // the list's end are counted with the rest.
        for (int r : batchRows) keepFailed(r, DatabaseFailure, reason, importCells(reader, layout, r), false);
        std::stable_sort(out.failed.begin(), out.failed.end(),
                         [](const FailedImportRow& a, const FailedImportRow& b) { return a.sheetRow < b.sheetRow; });
        while (out.failed.size() > kFailedRowsListed) out.failed.removeLast();
        out.failedNotListed = out.counts.failed - out.failed.size();
        batchRows.clear();
    };
    // Commits the open batch; false when the database refused it as a whole, which ends
    // the run at `row`, the last row handled.
    const auto commitBatch = [&](int row) {
        if (!batch) return true;
        bool goesOn = true;
        // The commit's own cause (a full disk, a constraint checked at the commit): nothing of
        // the batch is stored, whatever the rollback after it says.
        if (!batch->commit()) {
            failBatch(cause(db.lastError()));
            if (!wideCause().isEmpty()) {
                halt(row);
                goesOn = false;
            }
        }
        batch.reset();
        batchRows.clear();
        return goesOn;
    };
    QElapsedTimer sinceTick;
    sinceTick.start();

    const int lastRow = reader.lastRow();
    int handled = 0; // the last row handled
    for (int row = layout.firstDataRow(); row <= lastRow; ++row) {
        const QStringList cells = importCells(reader, layout, row);
        if (isEmptyRow(reader, row, cells)) break;
        handled = row;
        ++out.counts.read;
        out.counts.key = cutForShow(importer.keyText(cells), kStatusLetters);
        out.counts.name = cutForShow(importer.nameText(cells), kStatusLetters);

        if (!batch) {
            batch.emplace(db);
            if (!batch->ok()) batch.reset(); // the row then commits on its own
        }
        int code = RowImporter::Accepted;
        QString reason;
        bool refusedWhole = false; // the database refused the row's write as a whole
        {
            Transaction rowTransaction(db);
            if (!rowTransaction.ok()) {
                code = DatabaseFailure;
                reason = db.lastError();
            } else {
                code = importer.importRow(cells, &reason);
                if (code == RowImporter::Accepted && !rowTransaction.commit()) {
                    code = DatabaseFailure;
                    reason = db.lastError();
                }
            }
            if (code == DatabaseFailure) {
                reason = cause(reason);
                refusedWhole = !wideCause().isEmpty();
            }
        }
        if (code == RowImporter::Accepted) {
            ++out.counts.accepted;
            if (batch) batchRows << row;
        } else {
            ++out.counts.failed;
            keepFailed(row, code, reason, cells);
        }
        // SQLite answers some failures (a full disk, an I/O error) by undoing the whole open
        // transaction itself. The rows of the open batch are then not stored: they fail with
        // the cause, and the rows after them go into a new batch (and, in a test run, a new
        // trial), never into statements that would each commit on their own.
        if (batch && sqlite3_get_autocommit(db.handle())) {
            const QString why = code == DatabaseFailure ? reason : cause(db.lastError());
            refusedWhole = refusedWhole || !wideCause().isEmpty();
            failBatch(QStringLiteral("%1. satır kaydedilirken veritabanı, bu satırla birlikte kaydedilmekte olan satırları "
                                     "geri aldı: %2")
                          .arg(row)
                          .arg(why));
            batch.reset();
            if (trial && !refusedWhole) {
                trial.reset();
                trial.emplace(db);
                if (!trial->ok()) {
                    out.ok = false;
                    out.error = cause(db.lastError());
                    break;
                }
            }
        }
        // No later row could be stored either: the run ends at this one.
        if (refusedWhole) {
            halt(row);
            break;
        }
        if (tickMs <= 0 || sinceTick.elapsed() >= tickMs) {
            if (!commitBatch(row)) break;
            sinceTick.restart();
            if (tick && !tick(out.counts)) {
                out.stopped = true;
                break;
            }
        }
    }
    // The batch open at the end holds rows up to the last one handled.
    if (batch) commitBatch(handled);
    if (trial) trial->rollback();
    return out;
}

} // namespace vk
