/*
 * Fills in the member side of a loan history window and adds a photo to its search row. A number
 * is turned into a stored form by storedNumber(), and lookUp() or lookUpId() reads the member.
 * found() then keeps the member's identity and changes the photo, and addIdentity() copies that
 * identity into a report. The loans come from history(), narrowed and ordered by the period and
 * sort that HistoryWindow holds.
 */
#include "histories/frmKunyeUye.h"
#include "circulation/MemberPhoto.h"
#include "platform/Dialogs.h"
#include "shared/Db.h"
#include "shared/LiveSettings.h"
#include "shared/Numbers.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace vk {

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

HistoryWindow::Kind memberKind()
{
    HistoryWindow::Kind k;
    k.windowTitle = u("Velmora Kütüphane V.1 [Üye İnceleme]");
    k.numberCaption = u("Üye Numarası");
    k.finderCaption = u("Üye Ara...[F3]      ");
    k.listCaption = QStringLiteral("Listele[F5]");
    k.autoCaption = QStringLiteral("Otomatik Listele");
    k.gridCaption = u("Üye Künyesi");
    k.emptyNumber = u("Üyenin Numarasını Giriniz");
    k.countSuffix = QStringLiteral(" adet Kitap okundu");
    k.nameField = QStringLiteral("isim");
    k.helpKey = QStringLiteral("frmKunyeUye");
    k.reportKind = u("Üye Künyesi");
    k.finderKind = 2;
    k.finderTarget = 5;
    // Four uncaptioned columns lead gridColumns() here, uyeId to kitapId, so barkod at index 4 is
    // the first captioned one. The two must change together.
    k.firstShown = 4;
    k.allKind = true;
    k.widthTwips = 13455;
    k.heightTwips = 8325;
    // Seven widths against six captioned grid columns, one more than the grid shows.
    k.excelWidths = {8, 15, 25, 15, 15, 15, 45};
    k.excelNumberAsText = true;
    return k;
}

constexpr int kTwipsPerPixel = 15;

} // namespace

// The base constructor runs first, so searchRow can already take the photo at the end.
frmKunyeUye::frmKunyeUye(QWidget* parent) : HistoryWindow(memberKind(), parent)
{
    setObjectName(QStringLiteral("frmKunyeUye"));
    // The photo at the right of the search frame, laid over its placeholder.
    Picture1 = new QWidget(this);
    // 1380 by 1275 twips come to 92 by 85 pixels.
    const QSize photo(1380 / kTwipsPerPixel, 1275 / kTwipsPerPixel);
    Picture1->setFixedSize(photo);
    auto* stack = new QGridLayout(Picture1);
    stack->setContentsMargins(0, 0, 0, 0);
    lblFoto = new QLabel(Picture1);
    lblFoto->setPixmap(memberPhotoPlaceholder());
    lblFoto->setScaledContents(true);
    imgFoto = new QLabel(Picture1);
    imgFoto->setScaledContents(true);
    imgFoto->hide();
    // Both labels share one cell. The photo label was created later, so it lies on top and covers
    // the placeholder when visible; while hidden, the placeholder shows through.
    stack->addWidget(lblFoto, 0, 0);
    stack->addWidget(imgFoto, 0, 0);
    searchRow->addWidget(Picture1);
}

// The result always holds a text, because the trimmed input stands in when no form comes back: "
// 12 " would then be looked up as "12".
std::optional<QString> frmKunyeUye::storedNumber(const QString& typed) const
{
    // The forms the loan desk looks a member up by, as typed first: the first that names a
    // member is the one shown; when none does, the option's own form of the text, or the
    // text as typed when it has none (a deleted member's history is found by it).
    return memberNumberNamed(typed, liveSettings().chkBarkodUye).value_or(typed.trimmed());
}

HistoryRecord frmKunyeUye::lookUp(const QString& number) const { return history::findMember(*appDb(), number); }

HistoryRecord frmKunyeUye::lookUpId(qint64 id) const { return history::memberById(*appDb(), id); }

void frmKunyeUye::notFound() { msgBox(u("Aradığınız Üye Bulunamadı"), MsgIcon::Information, MsgButtons::Ok, u("Üye Bul")); }

// For a member, the record's third text is the class or group, which goes to reports as k_sinif.
void frmKunyeUye::found(const HistoryRecord& record)
{
    k_numara = record.number;
    k_adi = record.name;
    k_sinif = record.third;
    // The old photo goes before the new one is asked for, so a member without one is not shown
    // with the previous member's face. A record without an id leaves just the placeholder.
    imgFoto->clear();
    imgFoto->hide();
    if (record.id > 0) showMemberPhoto(imgFoto, record.id);
}

ResultSet frmKunyeUye::history(qint64 id) const
{
    return history::memberHistory(*appDb(), id, period(), sortEntry(), ascending());
}

// The pixel widths drop fractions: 1900 twips give 126, 2000 give 133.
QList<ResultModel::Column> frmKunyeUye::gridColumns() const
{
    using C = ResultModel::Column;
    return {C::make(QStringLiteral("uyeId"), QString(), -1, true),
            C::make(QStringLiteral("numara"), QString(), -1, true),
            C::make(QStringLiteral("isim"), QString(), -1, true),
            C::make(QStringLiteral("kitapId"), QString(), -1, true),
            // Wider than its 1500 twips: thirteen digits must not be cut on Linux fonts.
            C::make(QStringLiteral("barkod"), QStringLiteral("Barkod"), 1900 / kTwipsPerPixel),
            C::make(QStringLiteral("adi"), u("Kitap Adı"), 3000 / kTwipsPerPixel),
            C::make(QStringLiteral("yazari"), u("Yazarı"), 2000 / kTwipsPerPixel),
            C::make(QStringLiteral("turu"), u("Türü"), 2000 / kTwipsPerPixel),
            C::make(QStringLiteral("verilis"), u("Veriliş T."), 1500 / kTwipsPerPixel),
            C::make(QStringLiteral("veren"), u("Ödünç Veren"), 2500 / kTwipsPerPixel)};
}

QList<HistorySort> frmKunyeUye::sorts() const { return history::memberSorts(); }

// The keys match the field names. k_adi is the member's name here, while the book window uses the
// same key for a title.
void frmKunyeUye::addIdentity(ReportRequest& request) const
{
    request.params.insert(QStringLiteral("k_numara"), k_numara);
    request.params.insert(QStringLiteral("k_adi"), k_adi);
    request.params.insert(QStringLiteral("k_sinif"), k_sinif);
}

QString frmKunyeUye::recordCaption(const QString& name) const { return u("Üye Künyesi: ") + name; }

} // namespace vk
