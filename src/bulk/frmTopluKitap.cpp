/*
 * Builds a work-list window that writes the same catalogue values to the ticked books. The
 * constructor hands the base class a column layout and then adds a panel of input boxes; fillRow
 * turns one query row into cells that follow that layout. duzelt gathers the filled boxes into a
 * BookChanges, asks for confirmation, writes through updateBooks and passes the same ids to
 * listeYenile. An empty text box or the first entry of a fixed combo means that the field stays as
 * it is, so sifirla puts the form back to a state that changes nothing.
 */
#include "bulk/frmTopluKitap.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTableWidget>
#include "bulk/BulkUi.h"
#include "bulk/BulkUpdates.h"
#include "platform/Dialogs.h"
#include "shared/Db.h"
#include "shared/Messages.h"

namespace vk {

namespace {
WorkListWindow::Layout bookLayout()
{
    WorkListWindow::Layout l;
    l.kind = WorkListWindow::Kind::Books;
    l.caption = QStringLiteral("Toplu Kitap Bilgisi Güncelleme");
    l.helpPage = QStringLiteral("frmTopluKitap");
    // Column positions tie headers, widths, values, keyColumn, checkColumn and fillRow together.
    // There are 11 entries in each list, so a column added or moved here must be moved in the
    // others and in the set calls of fillRow as well.
    l.headers = QStringList{QString(),
                            QStringLiteral("Seç"),
                            QStringLiteral("Barkod"),
                            QStringLiteral("Adı"),
                            QStringLiteral("Yazarı"),
                            QStringLiteral("Türü"),
                            QStringLiteral("Bulunduğu Dolap"),
                            QStringLiteral("Yayınevi"),
                            QStringLiteral("Fotokopi"),
                            QStringLiteral("Ödünç"),
                            QStringLiteral("Vip")};
    l.widths = {15, 500, 1600, 3100, 1800, 1500, 1800, 1600, 900, 900, 500};
    const QStringList canLend{QStringLiteral("Verilemez"), QStringLiteral("Verilebilir")};
    l.values = {{}, {}, {}, {}, {}, {}, {}, {}, canLend, canLend, {QStringLiteral("Evet"), QStringLiteral("Hayır")}};
    l.keyColumn = 2;
    l.checkColumn = 1;
    l.tickInAnyColumn = true;
    l.bar = workListBar();
    // This is the same key that command answers with sifirla, so the shortcut and the bar share
    // one path.
    l.f6Key = QStringLiteral("atemizle");
    l.notFoundText = QStringLiteral("Girdiğiniz barkoda numarasına uygun kitap bulunamadı");
    l.finderTarget = 2;
    return l;
}
// The flag is a prohibition: true reads "Verilemez" and false reads "Verilebilir". Both the
// fotokopi and the sabit column are shown through it.
QString verilemez(bool v) { return v ? QStringLiteral("Verilemez") : QStringLiteral("Verilebilir"); }
} // namespace

frmTopluKitap::frmTopluKitap(QWidget* parent) : WorkListWindow(bookLayout(), parent)
{
    auto* frame = new QGroupBox(QStringLiteral("Yapılacak Değişiklikler"), this);
    // Kept so that enableControls can switch the whole panel with one call.
    m_fields = frame;
    auto* g = new QGridLayout(frame);
    // Index 0 has to remain the "no change" entry, because sifirla selects it by position.
    const QStringList flags{QStringLiteral("Değişiklik yok"), QStringLiteral("Evet"), QStringLiteral("Hayır")};
    cmbKitaptur = valueCombo({}, frame);
    cmbYazar = valueCombo({}, frame);
    cmbYayinevi = valueCombo({}, frame);
    cmbDolap = valueCombo({}, frame);
    cmbKitaptur->lineEdit()->setMaxLength(50);
    cmbYazar->lineEdit()->setMaxLength(40);
    cmbYayinevi->lineEdit()->setMaxLength(50);
    cmbDolap->lineEdit()->setMaxLength(50);
    cmbOdunc = fixedCombo(flags, frame);
    cmbFotokopi = fixedCombo(flags, frame);
    cmbVip = fixedCombo(flags, frame);
    const struct {
        const char* label;
        QComboBox* box;
    } rows[] = {{"Kitap Türü", cmbKitaptur},          {"Kitabın Yazarı", cmbYazar},
                {"Yayın Evi", cmbYayinevi},           {"Bulunduğu Dolap", cmbDolap},
                {"Ödünç Verilemez", cmbOdunc},        {"Fotokopi için Verilemez", cmbFotokopi},
                {"Sadece VIP üyeler alabilir", cmbVip}};
    // Fields run down four grid rows and then continue in the next pair of columns. For i = 5 the
    // label goes to row 1, column 2 and its box to row 1, column 3; row 4 stays free for the hint.
    int i = 0;
    for (const auto& r : rows) {
        auto* l = new QLabel(QString::fromUtf8(r.label), frame);
        l->setBuddy(r.box);
        g->addWidget(l, i % 4, (i / 4) * 2);
        g->addWidget(r.box, i % 4, (i / 4) * 2 + 1);
        ++i;
    }
    auto* hint = new QLabel(QStringLiteral("Değişiklik yapılmasını istemediğiniz alanları boş bırakınız"), frame);
    hint->setStyleSheet(QStringLiteral("color: red;"));
    g->addWidget(hint, 4, 0, 1, 4);
    setFieldsWidget(frame);
}

void frmTopluKitap::Form_Load()
{
    loadList();
    comboLoad();
    // Runs last so that the form opens with no change selected, whatever filling the combos left
    // in them.
    sifirla();
}

void frmTopluKitap::comboLoad()
{
    Database& db = *appDb();
    setComboValues(cmbKitaptur, bookColumnValues(db, QStringLiteral("turu"), false));
    setComboValues(cmbYazar, bookColumnValues(db, QStringLiteral("yazari"), false));
    setComboValues(cmbYayinevi, bookColumnValues(db, QStringLiteral("yayinevi"), false));
    setComboValues(cmbDolap, bookColumnValues(db, QStringLiteral("dolap"), false));
}

void frmTopluKitap::sifirla()
{
    for (QComboBox* c : {cmbKitaptur, cmbYazar, cmbYayinevi, cmbDolap}) c->setEditText(QString());
    for (QComboBox* c : {cmbOdunc, cmbFotokopi, cmbVip}) c->setCurrentIndex(0);
}

// Answers the two keys that concern the input panel; another key passes through here without
// effect.
void frmTopluKitap::command(const QString& key)
{
    if (key == QLatin1String("duzelt")) duzelt();
    else if (key == QLatin1String("atemizle")) sifirla();
}

// Runs from the cheapest check to the write: right, rows in the list, field values, confirmation,
// ticks. Each failed check returns before updateBooks, so nothing has been written at that point.
void frmTopluKitap::duzelt()
{
    if (!checkRight(mayChangeBooks(), this)) return;
    const auto warn = [this](const QString& text) {
        msgBox(text, MsgIcon::Exclamation, MsgButtons::Ok, appTitle(), 0, this);
    };
    if (dataRows() == 0) {
        warn(QStringLiteral("Lütfen değişiklik yapmak istediğiniz kayıtları listeye ekleyiniz"));
        return;
    }
    BookChanges c;
    // Pairs each text box with the optional it fills. An optional that stays unset marks a column
    // the update has to leave alone.
    const struct {
        QComboBox* box;
        std::optional<QString>* field;
    } values[] = {{cmbKitaptur, &c.turu}, {cmbYazar, &c.yazari}, {cmbYayinevi, &c.yayinevi}, {cmbDolap, &c.dolap}};
    for (const auto& v : values) {
        const QString text = v.box->currentText();
        // One box refused by blankOnly stops the whole update, even if other boxes are valid. An
        // empty box is skipped instead, and " Roman " is taken as "Roman".
        if (blankOnly(text)) {
            refuseBlank(v.box);
            return;
        }
        if (!text.isEmpty()) *v.field = text.trimmed();
    }
    // sabit comes from the "Ödünç Verilemez" box, so "Evet" there forbids lending. It is the flag
    // that fillRow shows in column 9.
    c.sabit = flagChoice(cmbOdunc);
    c.fotokopi = flagChoice(cmbFotokopi);
    c.vip = flagChoice(cmbVip);
    if (c.isEmpty()) {
        warn(QStringLiteral("Hiçbir değişiklik yapılmadı"));
        return;
    }
    if (msgBox(QStringLiteral("Yaptığınız değişiklikler listedeki tüm kitap kayıtlarına uygulanacak devam etmek "
                              "istiyormusnuz?"),
               MsgIcon::Question, MsgButtons::YesNo, appTitle(), 0, this) != MsgResult::Yes)
        return;
    // Ticks are read after the confirmation. A list that has rows but no tick ends here without a
    // write.
    const QList<qint64> ids = tickedIds();
    if (ids.isEmpty()) {
        warn(QStringLiteral("Hiçbir değişiklik yapılmadı"));
        return;
    }
    const BulkResult r = updateBooks(*appDb(), ids, c);
    if (!r.ok) {
        showErrorCode(QStringLiteral("TopluKitap001"));
        return;
    }
    listeYenile(ids);
    msgBox(QString::number(r.changed) + QStringLiteral(" adet kayıt değiştirildi"), MsgIcon::Information, MsgButtons::Ok,
           appTitle(), 0, this);
}

// The cells must already exist, since the pointer from item() is used unchecked. Column 1 is left
// out because it holds the tick, which refilling a row must not touch.
void frmTopluKitap::fillRow(int row, const ResultSet& rs)
{
    const auto set = [&](int column, const QString& text) { liste->item(row, column)->setText(text); };
    set(0, QString::number(rs.integer(QStringLiteral("id"))));
    set(2, rs.text(QStringLiteral("barkod")));
    set(3, rs.text(QStringLiteral("adi")));
    set(4, rs.text(QStringLiteral("yazari")));
    set(5, rs.text(QStringLiteral("turu")));
    set(6, rs.text(QStringLiteral("dolap")));
    set(7, rs.text(QStringLiteral("yayinevi")));
    set(8, verilemez(rs.flag(QStringLiteral("fotokopi"))));
    set(9, verilemez(rs.flag(QStringLiteral("sabit"))));
    set(10, evetHayir(rs.flag(QStringLiteral("vip"))));
}

// The panel was added by this class, so it is switched here in addition to what the base class
// handles.
void frmTopluKitap::enableControls(bool on)
{
    WorkListWindow::enableControls(on);
    m_fields->setEnabled(on);
}

} // namespace vk
