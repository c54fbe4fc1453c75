/*
 * Lays out and fills the grid of cash entries, then turns what that grid holds into a print
 * request or a workbook. Printing and export read the grid's cells and not the database, so the
 * grid must be filled first. The column order is shared by the headings, the cell values, the
 * report fields and the export formats, and a change to it has to be made in each. A keyed tool
 * bar and a password prompt for the cash windows are built here too.
 */
#include "circulation/CashGrid.h"
#include "main/Startup.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "shared/Format.h"
#include "shared/Messages.h"
#include "shared/Money.h"
#include "shared/ToolIcons.h"
#include <QDate>
#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace vk {

namespace {
// Indexed by grid column; the empty first entry stands for the hidden id, so loops over the
// visible columns start at 1.
const char* const kHeaders[6] = {"", "Miktar", "Bilgi", "Kullanıcı", "Tarih", "Açıklama"};
}

void layoutCashGrid(QTableWidget* grid, int noteWidthTwips)
{
    grid->setColumnCount(6);
    QStringList labels;
    for (const char* h : kHeaders) labels << QString::fromUtf8(h);
    grid->setHorizontalHeaderLabels(labels);
    // Widths are in twips, divided by 15 to get pixels: 1305 becomes 87 and 1740 becomes 116.
    const int widths[6] = {0, 1305, 855, 1740, 1740, noteWidthTwips};
    for (int c = 1; c < 6; ++c) grid->setColumnWidth(c, widths[c] / 15);
    grid->setColumnHidden(0, true);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
}

void fillCashGrid(QTableWidget* grid, ResultSet& rows)
{
    // Going to 0 first discards the old cells, so none of the previous listing remains when the
    // new rows are counted in.
    grid->setRowCount(0);
    grid->setRowCount(rows.count());
    int r = 0;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext(), ++r) {
        const QStringList values{rows.text(QStringLiteral("id")),
                                 Money::fromKurus(rows.integer(QStringLiteral("miktar"))).format(),
                                 rows.text(QStringLiteral("girdi")),
                                 rows.text(QStringLiteral("tahsileden")),
                                 displayDate(rows.value(QStringLiteral("tarih"))),
                                 rows.text(QStringLiteral("bilgi"))};
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(values[c]);
            // The cell's text is the formatted amount; the raw number is kept beside it so that
            // the export need not parse that text back.
            if (c == 1) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                item->setData(Qt::UserRole, rows.integer(QStringLiteral("miktar"))); // kuruş, for the export
            }
            grid->setItem(r, c, item);
        }
    }
}

ReportRequest cashReport(const QString& kind, const QTableWidget* grid, const QString& total)
{
    ReportRequest request;
    request.kind = kind;
    request.title = QStringLiteral("Kasa Bilgileri");
    request.params.insert(QStringLiteral("toplam"), total);
    // Headers, fields and row values each run over columns 1 to 5 in the same order, which is what
    // pairs a value with its field.
    for (int c = 1; c < 6; ++c) request.headers << QString::fromUtf8(kHeaders[c]);
    // The layout finds each column by the name of its field in the cash table.
    request.fields = {QStringLiteral("miktar"), QStringLiteral("girdi"), QStringLiteral("tahsileden"), QStringLiteral("tarih"),
                      QStringLiteral("bilgi")};
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList row;
        // A cell without an item gives an empty string, so that the row still has five values.
        for (int c = 1; c < 6; ++c) row << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        request.rows << row;
    }
    return request;
}

ExportOutcome exportCashGrid(const QTableWidget* grid, const QList<double>& widths, bool trimInfo,
                             const QString& errorCode, ExportProgressFrame& frame, bool& stopRequested,
                             const std::function<void(bool)>& enableDrm, QString* writtenPath)
{
    if (grid->rowCount() == 0) {
        msgBox(QStringLiteral("Listede kayıt mevcut değil"), MsgIcon::Information);
        return ExportOutcome::Stopped;
    }
    ExcelSheetLayout layout;
    layout.title = QStringLiteral("Kasa Listesi");
    layout.columnCount = 6;
    for (int c = 1; c < 6; ++c) layout.headings << QString::fromUtf8(kHeaders[c]);
    layout.widths = widths;
    // These numbers follow the grid's columns: 1 is the amount and 4 the date, the first and
    // fourth values that rowValues returns.
    layout.textColumns = {2, 3, 5}; // in/out word, librarian, note: text whatever they begin with
    layout.numberFormats = {{1, kMoneySheetFormat}, {4, QStringLiteral("dd.mm.yyyy")}};
    layout.rows = grid->rowCount();
    // Rows are read from the grid when the function is called, not copied beforehand, so the grid
    // must keep its rows until the export has ended.
    layout.rowValues = [grid, trimInfo](qint64 row) {
        auto text = [&](int c) { return grid->item(int(row), c) ? grid->item(int(row), c)->text() : QString(); };
        const QTableWidgetItem* amount = grid->item(int(row), 1);
        const QString kurus = amount ? amount->data(Qt::UserRole).toString() : QString();
        QString money = text(1);
        // A stored amount of 0 reads as "0" and is still converted; only a cell with no stored
        // number falls back to its displayed text.
        if (!kurus.isEmpty()) money = sheetMoney(kurus.toLongLong());
        // Only the first ten characters are parsed, so a time after the date is ignored. Text that
        // is no valid date goes into the sheet unchanged; 01.01.2024 becomes day 45292.
        const QDate day = QDate::fromString(text(4).left(10), QStringLiteral("dd.MM.yyyy"));
        // A date goes in as the spreadsheet's day number, shown through the date format.
        const QString date = day.isValid() ? QString::number(QDate(1899, 12, 30).daysTo(day)) : text(4);
        return QStringList{money, trimInfo ? text(2).trimmed() : text(2), text(3).trimmed(), date, text(5).trimmed()};
    };
    layout.errorCode = errorCode;
    return ExcelYaz(layout, frame, stopRequested, enableDrm, writtenPath);
}

// The bar is created without a parent, so the caller has to place it in a window. Each action is
// also entered in the hash under its key, where a repeated key would replace the earlier action.
QToolBar* keyedToolBar(std::initializer_list<BarKey> keys, QHash<QString, QAction*>& actions, QObject* context,
                       const std::function<void(const QString&)>& onClick)
{
    auto* bar = new QToolBar;
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const BarKey& k : keys) {
        const QString key = QString::fromLatin1(k.key);
        QAction* a = bar->addAction(QString::fromUtf8(k.caption));
        setToolIconForKey(a, key);
        a->setToolTip(QString::fromUtf8(k.tip));
        actions.insert(key, a);
        // The lambda holds its own copies of the callback and the key, as the loop's variables are
        // gone by the time of a click; the connection ends when the context object is destroyed.
        QObject::connect(a, &QAction::triggered, context, [onClick, key] { onClick(key); });
    }
    return bar;
}

std::optional<QString> askPassword(const QString& title, const QString& text, QWidget* parent)
{
    QDialog box(parent);
    box.setObjectName(QStringLiteral("passwordPrompt"));
    box.setWindowTitle(title);
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("password"));
    field->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(new QLabel(text));
    layout->addWidget(field);
    layout->addWidget(buttons);
    runModal(box);
    // OK with an empty field returns an empty string, which callers can tell from the nullopt of a
    // cancelled prompt.
    if (box.result() != QDialog::Accepted) return std::nullopt;
    return field->text();
}

} // namespace vk
