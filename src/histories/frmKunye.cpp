/*
 * Fills in the book side of a loan history window: its captions and sizes, how a number becomes a
 * title, which lendings are read and how they are laid out. A typed number goes through
 * resolveNumber(), which settles the title by id after a question or leaves the work to
 * HistoryWindow. found() keeps the title's identity in the k_ fields and addIdentity() copies them
 * into a report, so found() has to run before a report can name the title. Records and lendings
 * are read through appDb().
 */
#include "histories/frmKunye.h"
#include "platform/Dialogs.h"
#include "shared/BookChoice.h"
#include "shared/Db.h"
#include "shared/Messages.h"
#include "shared/LiveSettings.h"
#include "shared/Numbers.h"

namespace vk {

namespace {

// Texts with Turkish letters go through here, so their bytes are decoded as UTF-8.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

HistoryWindow::Kind bookKind()
{
    HistoryWindow::Kind k;
    k.windowTitle = u("Velmora Kütüphane V.1 [Kitap İnceleme]");
    k.numberCaption = QStringLiteral("Barkod");
    k.finderCaption = QStringLiteral("Kitap Bul...[F3]      ");
    k.listCaption = u("Göster [F5]");
    k.autoCaption = u("Otomatik Göster");
    k.gridCaption = u("Kitap Künyesi");
    k.emptyNumber = u("Kitabın Barkod Numarasını Giriniz");
    k.countSuffix = QStringLiteral(" defa okundu");
    k.nameField = QStringLiteral("adi");
    k.helpKey = QStringLiteral("frmKunye");
    k.reportKind = u("Kitap Künyesi");
    k.finderKind = 1;
    k.finderTarget = 3;
    // Index of the first captioned column in gridColumns(): id, barkod and adi take 0 to 2, so
    // numara is 3. Adding a column before numara means raising this too.
    k.firstShown = 3;
    k.allKind = false;
    k.widthTwips = 10815;
    k.heightTwips = 8190;
    k.excelWidths = {8, 12, 25, 10, 15, 45};
    k.excelNumberAsText = false;
    return k;
}

// 1440 twips to the inch at 96 pixels to the inch. The divisions are whole-number ones: 1000 twips
// give 66 pixels, not 66.7.
constexpr int kTwipsPerPixel = 15;

} // namespace

frmKunye::frmKunye(QWidget* parent) : HistoryWindow(bookKind(), parent)
{
    setObjectName(QStringLiteral("frmKunye"));
}

// Any setting other than 1 gives the group word. The grid heading and the sort list both take it
// from here, so they agree.
QString frmKunye::classWord() const { return liveSettings().chkSinif == 1 ? u("Sınıfı") : QStringLiteral("Grubu"); }

std::optional<QString> frmKunye::storedNumber(const QString& typed) const
{
    // The first form that names a book; when none does, the option's own form (not found).
    return bookNumberNamed(typed, liveSettings().chkBarkodKitap);
}

HistoryRecord frmKunye::lookUp(const QString& number) const { return history::findBook(*appDb(), number); }

HistoryRecord frmKunye::lookUpId(qint64 id) const { return history::bookById(*appDb(), id); }

bool frmKunye::resolveNumber(const QString& typed, bool scanned, HistoryRecord& record)
{
    // A scanned label names its own book; the same digits typed by hand, when they are one
    // book's label and another's stored number, are asked about.
    const BookChoice choice = chooseBookByNumber(typed, liveSettings().chkBarkodKitap, scanned, this);
    if (choice.failed) {
        showErrorCode(QStringLiteral("KitapKunye03"));
        return false;
    }
    if (choice.cancelled) return false;
    // The answer is already one title, so it is read by id; looking the digits up again could land
    // on the other book.
    if (choice.asked && choice.id > 0) {
        record = lookUpId(choice.id);
        return true;
    }
    // One reading: the number's stored form, as every book number box reads it (a deleted
    // title is found by it too, and two live titles on one number are refused).
    return HistoryWindow::resolveNumber(typed, scanned, record);
}

void frmKunye::notFound() { msgBox(u("Aradığınız Kitap Bulunamadı"), MsgIcon::Information, MsgButtons::Ok, u("Kitap Bul")); }

// For a book, the record's third text is the author.
void frmKunye::found(const HistoryRecord& record)
{
    k_barkod = record.number;
    k_adi = record.name;
    k_yazar = record.third;
}

// Before "::" the name history means the namespace, although this method bears the same name.
ResultSet frmKunye::history(qint64 id) const
{
    return history::bookHistory(*appDb(), id, period(), sortEntry(), ascending());
}

QList<ResultModel::Column> frmKunye::gridColumns() const
{
    using C = ResultModel::Column;
    return {C::make(QStringLiteral("id"), QString(), -1, true),
            C::make(QStringLiteral("barkod"), QString(), -1, true),
            C::make(QStringLiteral("adi"), QString(), -1, true),
            C::make(QStringLiteral("numara"), u("Numarası"), 1000 / kTwipsPerPixel),
            C::make(QStringLiteral("isim"), u("Adı Soyadı"), 2500 / kTwipsPerPixel),
            C::make(QStringLiteral("sinif"), classWord(), 1500 / kTwipsPerPixel),
            C::make(QStringLiteral("verilis"), u("Veriliş T."), 1500 / kTwipsPerPixel),
            C::make(QStringLiteral("veren"), u("Ödünç Veren"), 3500 / kTwipsPerPixel)};
}

QList<HistorySort> frmKunye::sorts() const { return history::bookSorts(classWord()); }

void frmKunye::addIdentity(ReportRequest& request) const
{
    request.params.insert(QStringLiteral("k_barkod"), k_barkod);
    request.params.insert(QStringLiteral("k_adi"), k_adi);
    request.params.insert(QStringLiteral("k_yazar"), k_yazar);
}

QString frmKunye::recordCaption(const QString& name) const { return u("Kitap Künyesi: ") + name; }

} // namespace vk
