/*
 * Builds three pages that show one day's loans: books lent, the members who took them, and books
 * returned. Listeler sets the day and fills three result models, yenile runs the queries again for
 * that same day, and toolform_ButtonClick sends a tool button to refresh, print, close or undo.
 * The index sets differ: pages and tool bars run lent 0, borrowers 1, returned 2, while
 * gridKitaplar and gridCaption have lent 0 and returned 1, and the borrowers' caption is
 * gridCaption 2. The queries' column aliases must match the field names in the column lists.
 */
#include "main/TodayLists.h"
#include "shared/WindowFit.h"
#include "shared/Twips.h"
#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "main/ReturnUndo.h"
#include "shared/Db.h"
#include "shared/Format.h"
#include "shared/Messages.h"
#include "shared/ResultModel.h"
#include "shared/Session.h"
#include "shared/ToolIcons.h"

namespace vk {

namespace {


// The inner joins drop a loan whose copy, book or member row is missing. The closing blank lets a
// WHERE follow directly.
const QString kFrom = QStringLiteral(
    "FROM odunc INNER JOIN kodlist ON kodlist.id = odunc.kodlistId "
    "INNER JOIN kitap ON kitap.id = kodlist.kitapId "
    "INNER JOIN uye ON uye.id = odunc.uyeId ");
// id is the book, kodlistId the copy and oduncno the loan; the undo needs the last two. ifnull
// keeps a name with one missing half, since joining NULL with || makes the whole text NULL.
const QString kBookColumns = QStringLiteral(
    "SELECT kitap.id AS id, kitap.adi AS adi, kitap.yazari AS yazari, kitap.dolap AS dolap, "
    "kodlist.gelecek AS gelecek, kodlist.kodnum AS kodnum, uye.numara AS numara, "
    "(ifnull(uye.ad, '') || ' ' || ifnull(uye.soyadi, '')) AS isim, odunc.kodlistId AS kodlistId, "
    "odunc.id AS oduncno ");

const QString kBookGridCaption = QStringLiteral("Bugün Ödünç Verilen Kitap Listesi");
const QString kReturnedGridCaption = QStringLiteral("Bugün Geri Alınan Kitap Listesi");
const QString kMemberGridCaption = QStringLiteral("Bugün Kitap Alan Üyelerin Listesi");

// A negative width is passed on as a plain -1 instead of being scaled; the hidden columns use it.
ResultModel::Column col(const char* field, const char* caption, int twips, bool hidden = false)
{
    return ResultModel::Column::make(QString::fromLatin1(field), QString::fromUtf8(caption), twips < 0 ? -1 : px(twips),
                                     hidden);
}

QList<ResultModel::Column> bookColumns()
{
    QList<ResultModel::Column> cols{col("id", "", -1, true),
                                    col("adi", "Kitap Adı", 2700),
                                    col("yazari", "Kitap Yazarı", 1500),
                                    col("dolap", "Bulunduğu Dolap", 1600),
                                    col("gelecek", "Geleceği Tarih", 1300),
                                    col("kodnum", "Sıra No", 800),
                                    col("numara", "Numarası", 900),
                                    col("isim", "Adı Soyadı", 2700),
                                    col("kodlistId", "", -1, true),
                                    col("oduncno", "", -1, true)};
    // Index 4 is gelecek by its place in the list above; a column put in before it means changing
    // this line and the next.
    cols[4].format = [](const QVariant& v) { return displayDate(v); };
    cols[4].typical = typical::date;
    return cols;
}

QList<ResultModel::Column> memberColumns()
{
    return {col("id", "", -1, true),           col("numara", "Numarası", 900),
            col("isim", "Adı Soyadı", 2700),    col("sinif", "Sınıfı", 900),
            col("adi", "Kitap Adı", 3100),      col("yazari", "Kitap Yazarı", 1500),
            col("dolap", "Bulunduğu Dolap", 1600), col("kodnum", "Sıra No", 800)};
}

QTableView* makeGrid(QWidget* parent)
{
    auto* g = makeResultGrid(parent, nullptr, 18);
    g->setMinimumSize(px(12255) / 2, px(6975) / 2);
    return g;
}

} // namespace

// The two placeholders take the day and the day after, so for the 5th a loan counts from the 5th
// up to, but not including, the 6th. A book lent and returned on the same day has geldi set and
// moves to the returned list.
QString TodayLists::lentTodaySql()
{
    return kBookColumns + kFrom +
           QStringLiteral("WHERE odunc.geldi = 0 AND odunc.verilis >= ? AND odunc.verilis < ? "
                          "AND kodlist.silindi = 0 ORDER BY odunc.id");
}

// Selects by the day of return, whenever the book was lent; each nonzero geldi counts as returned.
QString TodayLists::returnedTodaySql()
{
    return kBookColumns + kFrom +
           QStringLiteral("WHERE odunc.geldi <> 0 AND odunc.alinma >= ? AND odunc.alinma < ? "
                          "AND kodlist.silindi = 0 ORDER BY odunc.id");
}

// One row per loan: a member who took two books today stands here twice, once with each title.
QString TodayLists::borrowersTodaySql()
{
    return QStringLiteral("SELECT uye.id AS id, uye.numara AS numara, "
                          "(ifnull(uye.ad, '') || ' ' || ifnull(uye.soyadi, '')) AS isim, uye.sinif AS sinif, "
                          "kitap.adi AS adi, kitap.yazari AS yazari, kitap.dolap AS dolap, kodlist.kodnum AS kodnum ") +
           kFrom + QStringLiteral("WHERE odunc.geldi = 0 AND odunc.verilis >= ? AND odunc.verilis < ? ORDER BY odunc.id");
}

TodayLists::TodayLists(QObject* parent) : QObject(parent)
{
    adoOdunc = new ResultModel(this);
    adoAlinan = new ResultModel(this);
    adoUyeler = new ResultModel(this);

    struct ToolKey { const char* caption; const char* key; };
    // The outer position is the page index. The key, not the caption, decides what a button does,
    // and toolButton finds the action by it. Only page 2 has iptal, and it has no yenile.
    const QList<QList<ToolKey>> keys{
        {{"Yazdır [Ctrl+P]  ", "yazdir"}, {"Yenile                ", "yenile"}, {"Kapat[ESC]          ", "kapat"}},
        {{"Yazdır [Ctrl+P]  ", "yazdir"}, {"Yenile                ", "yenile"}, {"Kapat[ESC]          ", "kapat"}},
        {{"Geri Alma İşlemini İptal Et [Ctrl+Z]", "iptal"}, {"Yazdır [Ctrl+P]  ", "yazdir"}, {"Kapat[ESC]          ", "kapat"}}};

    for (int i = 0; i < 3; ++i) {
        // Made without a parent: whoever puts the page in a window takes it over, and the
        // destructor deletes only those left without one.
        page[size_t(i)] = new QWidget;
        m_pages[size_t(i)] = page[size_t(i)];
        auto* lay = new QVBoxLayout(page[size_t(i)]);
        lay->setContentsMargins(px(120), 2, px(120), 2);
        auto* bar = new QToolBar(page[size_t(i)]);
        bar->setObjectName(QStringLiteral("toolform%1").arg(i));
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        for (const ToolKey& k : keys[i]) {
            QAction* a = bar->addAction(QString::fromUtf8(k.caption));
            const QString key = QString::fromLatin1(k.key);
            setToolIcon(a, key == QLatin1String("iptal") ? ToolIcon::Undo : toolIconForKey(key));
            a->setData(key);
            connect(a, &QAction::triggered, this, [this, i, key] { toolform_ButtonClick(i, key); });
        }
        toolform[size_t(i)] = bar;
        lay->addWidget(bar);
        auto* caption = new QLabel(page[size_t(i)]);
        caption->setAlignment(Qt::AlignCenter);
        lay->addWidget(caption);
        QTableView* grid = makeGrid(page[size_t(i)]);
        lay->addWidget(grid, 1);
        if (i == 0) { gridKitaplar[0] = grid; gridCaption[0] = caption; grid->setModel(adoOdunc); }
        if (i == 1) { gridAlanlar = grid; gridCaption[2] = caption; grid->setModel(adoUyeler); }
        if (i == 2) { gridKitaplar[1] = grid; gridCaption[1] = caption; grid->setModel(adoAlinan); }
        if (i < 2) {
            lblInfo[size_t(i)] = new QLabel(page[size_t(i)]);
            lblInfo[size_t(i)]->setMinimumSize(px(11895) / 2, px(375));
            lay->addWidget(lblInfo[size_t(i)]);
        }
    }
    gridKitaplar[0]->setObjectName(QStringLiteral("gridKitaplar0"));
    gridKitaplar[1]->setObjectName(QStringLiteral("gridKitaplar1"));
    gridAlanlar->setObjectName(QStringLiteral("gridAlanlar"));
}

// A page deleted by its window leaves a null QPointer, and one that still has a parent is the
// parent's to delete; deleting it here as well would free it twice.
TodayLists::~TodayLists()
{
    for (const QPointer<QWidget>& p : m_pages)
        if (p && !p->parent()) delete p.data();
}

QAction* TodayLists::toolButton(int index, const QString& key) const
{
    if (index < 0 || index > 2) return nullptr;
    for (QAction* a : toolform[size_t(index)]->actions())
        if (a->data().toString() == key) return a;
    return nullptr;
}

void TodayLists::runLists()
{
    Database* db = appDb();
    // Bound to the two placeholders of each query; m_date must be set first, which Listeler does.
    const QVariantList day{dbDate(m_date), dbDate(m_date.addDays(1))};
    bool ok = db != nullptr;
    // Without a database, or when a query fails, the model gets a ResultSet that is not open. ok
    // gathers the three outcomes, so one message at most appears.
    auto run = [&](const QString& sql) {
        ResultSet rs = db ? db->query(sql, day) : ResultSet();
        if (!rs.isOpen()) ok = false;
        return rs;
    };
    adoOdunc->setResult(run(lentTodaySql()), bookColumns());
    adoUyeler->setResult(run(borrowersTodaySql()), memberColumns());
    adoAlinan->setResult(run(returnedTodaySql()), bookColumns());
    // The lists stay empty when the database cannot answer; the program goes on.
    if (!ok) showErrorCode(QStringLiteral("FRMMAIN:Listeler"));
}

void TodayLists::counts()
{
    lblInfo[0]->setText(QStringLiteral("Bügün %1 Adet Kitap Ödünç Verildi").arg(adoOdunc->rowCount()));
    lblInfo[1]->setText(QStringLiteral("Bügün %1 Kişiye Kitap Ödünç Verildi").arg(adoUyeler->rowCount()));
}

void TodayLists::Listeler()
{
    m_date = Clock::today();
    m_bound = true;
    runLists();
    setupTodayBookGrid(0);
    setupTodayBookGrid(1);
    counts();
    setupTodayMemberGrid();
}

void TodayLists::yenile()
{
    if (!m_bound) {
        Listeler();
        return;
    }
    runLists();
    setupTodayBookGrid(0);
    setupTodayBookGrid(1);
    setupTodayMemberGrid();
    counts();
}

// Runs only the returned query again, for the day already set, and shows no message of its own
// when it fails.
void TodayLists::refreshReturned()
{
    Database* db = appDb();
    ResultSet rs = db ? db->query(returnedTodaySql(), {dbDate(m_date), dbDate(m_date.addDays(1))}) : ResultSet();
    adoAlinan->setResult(rs, bookColumns());
    setupTodayBookGrid(1);
}

// index counts gridKitaplar, so 1 is the returned grid of page 2. The cast holds because the
// constructor gives both grids a ResultModel directly; a proxy model in between would break it.
void TodayLists::setupTodayBookGrid(int index)
{
    if (index < 0 || index > 1) return;
    QTableView* grid = gridKitaplar[size_t(index)];
    applyColumns(grid, *static_cast<ResultModel*>(grid->model()));
    gridCaption[size_t(index)]->setText(index == 0 ? kBookGridCaption : kReturnedGridCaption);
}

void TodayLists::setupTodayMemberGrid()
{
    applyColumns(gridAlanlar, *adoUyeler);
    gridCaption[2]->setText(kMemberGridCaption);
}

int TodayLists::currentAlinanRow() const
{
    // Only a row the librarian highlighted counts: after a refresh nothing is.
    if (adoAlinan->rowCount() == 0) return -1;
    // Qt keeps the current cell apart from the selection, so a valid current index alone does not
    // show that the row is highlighted; both are asked.
    const QItemSelectionModel* selection = gridKitaplar[1]->selectionModel();
    const QModelIndex current = gridKitaplar[1]->currentIndex();
    if (!current.isValid() || !selection || !selection->isRowSelected(current.row(), QModelIndex())) return -1;
    return current.row();
}

ReportRequest TodayLists::report(int index) const
{
    static const char* const kinds[3] = {"Odunc Kitaplar", "Kitap Alanlar", "Kitap Teslim"};
    const ResultModel* model = index == 0 ? adoOdunc : index == 1 ? adoUyeler : adoAlinan;
    ReportRequest r;
    r.kind = QString::fromLatin1(kinds[index]);
    r.title = index == 0 ? kBookGridCaption : index == 1 ? kMemberGridCaption : kReturnedGridCaption;
    // Keeps headers and cells in step: bookColumns hides 0, 8 and 9, so shown becomes 1 to 7 and
    // each row gets seven cells.
    QList<int> shown;
    const auto& cols = model->columns();
    for (int c = 0; c < cols.size(); ++c) {
        if (cols[c].hidden) continue;
        shown << c;
        r.headers << cols[c].caption;
        r.fields << cols[c].field;
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int c : shown) cells << model->data(model->index(row, c), Qt::DisplayRole).toString();
        r.rows << cells;
    }
    r.params.insert(QStringLiteral("date"), m_date);
    return r;
}

void TodayLists::toolform_ButtonClick(int index, const QString& key)
{
    if (index < 0 || index > 2) return;
    if (key == QLatin1String("yenile")) {
        yenile();
    } else if (key == QLatin1String("kapat")) {
        if (onKapat) onKapat();
    } else if (key == QLatin1String("yazdir")) {
        // Printing is a permission of its own; the key is hidden without it.
        if (!hasPermission(8)) return;
        printPreview().showReport(report(index));
    } else if (key == QLatin1String("iptal") && index == 2) {
        // Asked here whether or not setUndoVisible has hidden the button.
        if (!hasPermission(2)) return;
        // currentAlinanRow gives -1 for an empty list too; testing for that first gives it its own
        // message.
        if (adoAlinan->rowCount() == 0) {
            msgBox(QStringLiteral("Geri Alınacak Kayıt Yok"), MsgIcon::Information);
            return;
        }
        const int row = currentAlinanRow();
        if (row < 0) {
            msgBox(QStringLiteral("Lütfen listeden geri alma işlemini iptal etmek istediğiniz kaydı seçiniz."),
                   MsgIcon::Information);
            return;
        }
        const qint64 copy = adoAlinan->value(row, QStringLiteral("kodlistId")).toLongLong();
        const qint64 loan = adoAlinan->value(row, QStringLiteral("oduncno")).toLongLong();
        // Only Done reloads the returned list here; with another result the rows stay, apart from
        // what the yenile handed to undoReturn does.
        if (undoReturn(copy, loan, [this] { yenile(); }) == UndoResult::Done) refreshReturned();
    }
}

void TodayLists::setPrintVisible(bool visible)
{
    for (int i = 0; i < 3; ++i)
        if (QAction* a = toolButton(i, QStringLiteral("yazdir"))) a->setVisible(visible);
}

void TodayLists::setUndoVisible(bool visible)
{
    // Only page 2 has this button; toolButton gives null for a key its bar lacks, hence the test.
    if (QAction* a = toolButton(2, QStringLiteral("iptal"))) a->setVisible(visible);
}

} // namespace vk
