/*
 * Writes a list into a spreadsheet file on the calling thread while a frame shows progress, then
 * opens the result. ExcelYaz pulls one row at a time through the layout's callback and handles
 * events at each progress update, so the stop flag can change while the loop runs. It leaves
 * through one of two closures: fail drops the sheet and reports, finish closes the sheet and opens
 * the file. Both hide the frame and enable the window again before a message can appear.
 */
#include "shared/ExcelExport.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "platform/Spreadsheet.h"
#include "shared/Messages.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <climits>
#include <cmath>

namespace vk {

ExportProgressFrame::ExportProgressFrame(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    auto* lay = new QHBoxLayout(this);
    pbarBilgi = new QProgressBar(this);
    pbarBilgi->setTextVisible(false);
    lblyuzdeBar = new QLabel(this);
    lblInfoBar = new QLabel(this);
    lblInfoBar->setTextFormat(Qt::PlainText);
    cmdBarBul1 = new QPushButton(QStringLiteral("Durdur [ESC]"), this);
    cmdBarBul1->setObjectName(QStringLiteral("durdur"));
    // Keeps the keyboard focus where it was when the button is clicked.
    cmdBarBul1->setFocusPolicy(Qt::NoFocus);
    lay->addWidget(lblInfoBar);
    lay->addWidget(pbarBilgi, 1);
    lay->addWidget(lblyuzdeBar);
    lay->addWidget(cmdBarBul1);
    // Starts hidden, because exportRunning takes a frame that is not hidden as a running export.
    hide();
}

QString sheetMoney(qint64 kurus) { return QString::number(double(kurus) / 100.0, 'f', 2); }

namespace {
// A screen refreshes no faster: showing progress for every row costs more than the row.
constexpr qint64 kProgressMs = 100;
const QString kProgressText = QStringLiteral("Excel' e Gönderiliyor, Lütfen bekleyiniz ");
constexpr qint64 kLastSheetRow = 1048575; // 0-based: the last row a sheet holds
}

void showSheetProblem(const SpreadsheetWriter& sheet, const QString& errorCode)
{
    if (sheet.problem().isEmpty()) {
        showErrorCode(errorCode);
    } else if (sheet.refused()) {
        msgBox(sheet.problem(), MsgIcon::Exclamation);
    } else {
        // The place's code first, as every export error, then the file and the cause.
        msgBox(QStringLiteral("Hata Kodu:") + errorCode + QStringLiteral("\r\n") + sheet.problem(), MsgIcon::Critical,
               MsgButtons::Ok, QStringLiteral("Hata"));
    }
}

// Failing to open is no export failure: the file stays, and ExcelYaz returns the same outcome.
void openWorkbook(const QString& path)
{
    if (shell().openFile(path)) return;
    const QFileInfo file(path);
    const QString folder = QDir::toNativeSeparators(file.absolutePath());
    const QString text = QStringLiteral("Excel dosyası kaydedildi, ancak bu bilgisayarda onu açabilecek bir program "
                                        "bulunamadı.\n\nDosya: ") +
                         QDir::toNativeSeparators(file.absoluteFilePath()) +
                         QStringLiteral("\n\nDosyanın bulunduğu klasör açılsın mı?");
    if (msgBox(text, MsgIcon::Information, MsgButtons::YesNo) != MsgResult::Yes) return;
    if (!shell().openFile(file.absolutePath()))
        msgBox(QStringLiteral("Klasör açılamadı: ") + folder, MsgIcon::Exclamation);
}

// The frame, the flag and whatever the callbacks capture must outlive the call, since events are
// handled inside it. `writtenPath` is set only after a successful close.
ExportOutcome ExcelYaz(const ExcelSheetLayout& layout, ExportProgressFrame& frame, bool& stopRequested,
                       const std::function<void(bool)>& enableDrm, QString* writtenPath)
{
    SpreadsheetWriter sheet;
    const int last = layout.columnCount - 1;
    auto tell = [&]() { showSheetProblem(sheet, layout.errorCode); };
    // The setup steps fail through here too, so enableDrm(true) can come without an earlier
    // enableDrm(false) and the callback must accept that.
    auto fail = [&]() {
        sheet.discard();
        if (enableDrm) enableDrm(true);
        frame.hide();
        tell();
        return ExportOutcome::Failed;
    };
    auto finish = [&](ExportOutcome outcome) {
        frame.hide();
        if (enableDrm) enableDrm(true);
        const QString path = sheet.path();
        if (!sheet.close()) {
            tell();
            return ExportOutcome::Failed;
        }
        if (writtenPath) *writtenPath = path;
        openWorkbook(path);
        return outcome;
    };

    // With no columns `last` would be -1, so this test comes before the title merge.
    if (layout.columnCount < 1 || !sheet.create(SpreadsheetWriter::exportPath(layout.title))) return fail();

    SpreadsheetWriter::Style title;
    title.bold = true;
    title.center = true;
    if (!sheet.merge(0, 0, 0, last, layout.title, title)) return fail();

    SpreadsheetWriter::Style head;
    head.bold = true;
    head.border = true;
    if (!sheet.writeText(1, 0, layout.numberHeading, head)) return fail();
    for (int c = 1; c <= last; ++c)
        if (!sheet.writeText(1, c, layout.headings.value(c - 1), head)) return fail();
    for (int c = 0; c <= last && c < layout.widths.size(); ++c)
        if (!sheet.setColumnWidth(c, layout.widths[c])) return fail();

    if (layout.rows <= 0 || !layout.rowValues) return fail();

    // Clears a stop left from an earlier export; otherwise this one would end after its first row.
    stopRequested = false;
    frame.pbarBilgi->setRange(0, int(qMin<qint64>(layout.rows, INT_MAX)));
    frame.pbarBilgi->setValue(0);
    frame.lblyuzdeBar->clear();
    frame.lblInfoBar->clear();
    frame.show();
    frame.raise();
    if (enableDrm) enableDrm(false);

    SpreadsheetWriter::Style cell;
    cell.border = true;
    SpreadsheetWriter::Style textCell = cell;
    textCell.textFormat = true;

    QElapsedTimer shown;
    shown.start();
    for (qint64 i = 1; i <= layout.rows; ++i) {
        const qint64 r = i + 1; // sheet row of list row i (0-based: title 0, headings 1)
        // List row 1048574 is the last that fits; one more fails the export and discards the rows
        // already written.
        if (r > kLastSheetRow) return fail();
        if (!sheet.writeNumber(int(r), 0, double(i), layout.textColumns.contains(0) ? textCell : cell)) return fail();
        const QStringList values = layout.rowValues(i - 1);
        for (int c = 1; c <= last; ++c) {
            const QString value = values.value(c - 1);
            bool isNumber = false;
            const double number = value.toDouble(&isNumber);
            if (layout.numberFormats.contains(c) && isNumber) {
                SpreadsheetWriter::Style numberCell = cell;
                numberCell.numberFormat = layout.numberFormats.value(c);
                if (!sheet.writeNumber(int(r), c, number, numberCell)) return fail();
                continue;
            }
            const auto& style = layout.textColumns.contains(c) ? textCell : cell;
            if (!sheet.writeText(int(r), c, value, style)) return fail();
        }
        // Row 1 and the last row pass whatever the timer says. A stop is noticed only past this
        // line, even on the last row, where the outcome is then Stopped.
        if (i > 1 && i < layout.rows && shown.elapsed() < kProgressMs) continue;
        shown.restart();
        frame.pbarBilgi->setValue(int(qMin<qint64>(i, INT_MAX)));
        // Row 2 of 3 is 66.67 per cent: shown as 67 when rounded, as 66 when cut.
        const double percent = double(i) * 100.0 / double(layout.rows);
        const long whole = layout.percentRounded ? std::lround(percent) : long(std::floor(percent));
        frame.lblyuzdeBar->setText(QStringLiteral("%") + (layout.percentBlank ? QStringLiteral(" ") : QString()) +
                                   QString::number(whole));
        frame.lblInfoBar->setText(kProgressText);
        // The loop occupies the window's thread, so Esc and clicks on the stop button need this
        // call to be delivered.
        QCoreApplication::processEvents();
        QThread::yieldCurrentThread();
        if (stopRequested) return finish(ExportOutcome::Stopped);
    }
    return finish(ExportOutcome::Completed);
}

} // namespace vk
