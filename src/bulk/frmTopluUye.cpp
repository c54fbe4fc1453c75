/*
 * Builds a work-list window that writes the same membership values to the ticked members. The
 * layout function describes the columns, the constructor adds the input panel, and fillRow turns a
 * query row into cells in the same column order. duzelt collects the chosen fields into a
 * MemberChanges, asks for confirmation, writes through updateMembers and passes the same ids to
 * listeYenile. Fixed combos are read by position with index 0 as "no change", so the order of
 * their entries is part of the logic and sifirla relies on it too.
 */
#include "bulk/frmTopluUye.h"
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTableWidget>
#include "bulk/BulkUi.h"
#include "bulk/BulkUpdates.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "shared/Db.h"
#include "shared/LiveSettings.h"
#include "shared/Messages.h"
#include "shared/WindowFit.h"

namespace vk {

namespace {
WorkListWindow::Layout memberLayout()
{
    WorkListWindow::Layout l;
    l.kind = WorkListWindow::Kind::Members;
    l.caption = QStringLiteral("Toplu Üye Bilgisi Güncelleme");
    l.helpPage = QStringLiteral("frmTopluUye");
    // All three lists have 11 entries in the same column order. Form_Load addresses the class
    // header as column 6 and fillRow writes by number, so moving a column means changing those
    // places too.
    l.headers = QStringList{QString(),        QStringLiteral("Seç"),          QStringLiteral("Numarası"),
                            QStringLiteral("Adı"), QStringLiteral("Soyadı"),    QStringLiteral("Cinsiyet"),
                            QStringLiteral("Sınıfı"), QStringLiteral("Üyelik Bitiş"), QStringLiteral("Süresiz Üye"),
                            QStringLiteral("VIP Üye"), QStringLiteral("Durumu")};
    l.widths = {15, 500, 1000, 1800, 1800, 800, 1500, 1000, 1200, 1000, 1000};
    const QStringList yesNo{QStringLiteral("Evet"), QStringLiteral("Hayır")};
    // The fixed texts here repeat those that fillRow writes, such as "Aktif" and "Kapalı" in
    // column 10. Changing a wording in one place requires the other to follow.
    l.values = {{}, {}, {}, {}, {}, {QStringLiteral("Erkek"), QStringLiteral("Bayan")}, {},
                {QStringLiteral("Süresiz Üye"), typical::date}, yesNo, yesNo, {QStringLiteral("Aktif"), QStringLiteral("Kapalı")}};
    l.keyColumn = 2;
    l.checkColumn = 1;
    l.bar = workListBar();
    l.f6Key = QStringLiteral("atemizle");
    l.notFoundText = QStringLiteral("Girdiğiniz üye numarasına uygun kayıt bulunamadı");
    l.finderTarget = 4;
    return l;
}
} // namespace

frmTopluUye::frmTopluUye(QWidget* parent) : WorkListWindow(memberLayout(), parent)
{
    auto* frame = new QGroupBox(QStringLiteral("Yapılacak Değişiklikler"), this);
    auto* g = new QGridLayout(frame);
    const QString noChange = QStringLiteral("Değişiklik yok");
    cmbSinif = valueCombo({}, frame);
    // Limits a typed class or group name to 10 characters.
    cmbSinif->lineEdit()->setMaxLength(10);
    // A date edit always holds some date and cannot say "leave unchanged". This combo is the
    // switch: duzelt reads the date beside it only at index 1.
    cmbUyeBitis = fixedCombo({noChange, QStringLiteral("Değişecek")}, frame);
    cmbDtBitis = new QDateEdit(frame);
    cmbDtBitis->setCalendarPopup(true);
    cmbDtBitis->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // Entry order matters in the combos below. Index 0 leaves the field alone, and the entries
    // after it are the values that can be set.
    cmbSuresiz = fixedCombo({noChange, QStringLiteral("Evet"), QStringLiteral("Hayır")}, frame);
    cmbUyelik = fixedCombo({noChange, QStringLiteral("Aktif Üye"), QStringLiteral("Kapalı")}, frame);
    cmbCins = fixedCombo({QStringLiteral("Değişiklik Yok"), QStringLiteral("Erkek"), QStringLiteral("Bayan")}, frame);
    cmbVip = fixedCombo({noChange, QStringLiteral("Evet"), QStringLiteral("Hayır")}, frame);
    cmbYetkiGrb = new QComboBox(frame);
    // The text and the header of column 6 are provisional; Form_Load sets both from the settings.
    lblKayit2 = new QLabel(QStringLiteral("Sınıfı"), frame);
    const auto label = [&](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, frame);
        l->setBuddy(buddy);
        return l;
    };
    lblKayit2->setBuddy(cmbSinif);
    g->addWidget(lblKayit2, 0, 0);
    g->addWidget(cmbSinif, 0, 1);
    g->addWidget(label(QStringLiteral("Üyelik Bitiş Tarihi"), cmbUyeBitis), 0, 2);
    g->addWidget(cmbUyeBitis, 0, 3);
    g->addWidget(cmbDtBitis, 0, 4);
    g->addWidget(label(QStringLiteral("Süresiz Üyelik"), cmbSuresiz), 1, 0);
    g->addWidget(cmbSuresiz, 1, 1);
    g->addWidget(label(QStringLiteral("Üyelik Durumu"), cmbUyelik), 1, 2);
    g->addWidget(cmbUyelik, 1, 3);
    g->addWidget(label(QStringLiteral("Cinsiyeti"), cmbCins), 2, 0);
    g->addWidget(cmbCins, 2, 1);
    g->addWidget(label(QStringLiteral("VIP Üye"), cmbVip), 2, 2);
    g->addWidget(cmbVip, 2, 3);
    g->addWidget(label(QStringLiteral("Üye Yetki Grubu"), cmbYetkiGrb), 3, 0);
    g->addWidget(cmbYetkiGrb, 3, 1);
    auto* note = new QLabel(QStringLiteral("Değişiklik yapılmasını istemediğiniz alanları \"Değişiklik Yok\" olarak seçiniz"),
                            frame);
    note->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    g->addWidget(note, 4, 0, 1, 5);
    setFieldsWidget(frame);
}

// The wording is settled before the list is loaded, and sifirla comes last so that the freshly
// filled combos end on their "no change" entries.
void frmTopluUye::Form_Load()
{
    // The setting alters the wording alone: 1 gives "Sınıfı", another value gives "Grubu". The
    // data behind it is the sinif column in both cases.
    const bool sinif = liveSettings().chkSinif == 1;
    lblKayit2->setText(sinif ? QStringLiteral("Sınıfı") : QStringLiteral("Grubu"));
    liste->horizontalHeaderItem(6)->setText(sinif ? QStringLiteral("Sınıfı") : QStringLiteral("Grubu"));
    loadList();
    comboLoad();
    sifirla();
}

void frmTopluUye::comboLoad()
{
    setComboValues(cmbSinif, memberClasses(*appDb()));
    fillProfileCombo(cmbYetkiGrb);
}

// Selecting index 0 in the profile combo requires fillProfileCombo to have run and to put its
// neutral entry first. The date goes back to today but has no effect while cmbUyeBitis stands at
// index 0.
void frmTopluUye::sifirla()
{
    cmbSinif->setEditText(QString());
    cmbDtBitis->setDate(Clock::today());
    for (QComboBox* c : {cmbSuresiz, cmbUyelik, cmbVip, cmbUyeBitis, cmbYetkiGrb, cmbCins}) c->setCurrentIndex(0);
}

// Other keys pass through here without effect; the bar and the keyboard shortcuts share these two
// branches.
void frmTopluUye::command(const QString& key)
{
    if (key == QLatin1String("duzelt")) duzelt();
    else if (key == QLatin1String("atemizle")) sifirla();
}

// Collects first and writes last. The right, an empty list, a refused class text, no chosen field,
// a "no" to the question and a list without ticks each return before updateMembers is called.
void frmTopluUye::duzelt()
{
    if (!checkRight(mayChangeMembers(), this)) return;
    if (dataRows() == 0) {
        msgBox(QStringLiteral("Lütfen değişiklik yapmak istediğiniz kayıtları listeye ekleyiniz"), MsgIcon::Exclamation,
               MsgButtons::Ok, appTitle(), 0, this);
        return;
    }
    MemberChanges c;
    const QString sinif = cmbSinif->currentText();
    // A text that blankOnly refuses ends the update, whereas an empty box just leaves the class
    // unchanged. " 9A " is stored as "9A".
    if (blankOnly(sinif)) {
        refuseBlank(cmbSinif);
        return;
    }
    if (!sinif.isEmpty()) c.sinif = sinif.trimmed();
    // The date goes into the change set at index 1 alone; at index 0 the date shown is ignored.
    if (cmbUyeBitis->currentIndex() == 1) c.bitis = cmbDtBitis->date();
    collectMemberFlags(c, cmbSuresiz, cmbUyelik, cmbVip, cmbYetkiGrb);
    // "Erkek" is index 1 and gives false, "Bayan" is index 2 and gives true. Index 0 assigns
    // nothing, so the stored gender is kept.
    if (cmbCins->currentIndex() > 0) c.bayan = cmbCins->currentIndex() == 2;
    if (c.isEmpty()) {
        msgBox(QStringLiteral("Hiçbir değişiklik yapılmadı"), MsgIcon::Exclamation, MsgButtons::Ok, appTitle(), 0, this);
        return;
    }
    if (msgBox(QStringLiteral("Yaptığınız değişiklikler listedeki seçilen tüm üye kayıtlarına uygulanacak devam etmek "
                              "istiyormusnuz?"),
               MsgIcon::Question, MsgButtons::YesNo, appTitle(), 0, this) != MsgResult::Yes)
        return;
    // Ticks are read once the question is answered, and rows without one are left out of the
    // update.
    const QList<qint64> ids = tickedIds();
    if (ids.isEmpty()) {
        msgBox(QStringLiteral("Hiçbir değişiklik yapılmadı"), MsgIcon::Exclamation, MsgButtons::Ok, appTitle(), 0, this);
        return;
    }
    const BulkResult r = updateMembers(*appDb(), ids, c);
    if (!r.ok) {
        showErrorCode(QStringLiteral("TopluUye001"));
        return;
    }
    // Reached only after a successful write, with the ids that were just updated.
    listeYenile(ids);
    msgBox(QStringLiteral("Değişiklikler Tamamlandı. Lütfen Listenizi Kontrol Ediniz") + QStringLiteral("\n") +
               QString::number(r.changed) + QStringLiteral(" adet kayıt değiştirildi"),
           MsgIcon::Information, MsgButtons::Ok, appTitle(), 0, this);
}

// Expects the cells of the row to exist, because item() is used without a null check. Column 1 is
// skipped so that the user's tick survives a refill.
void frmTopluUye::fillRow(int row, const ResultSet& rs)
{
    const auto set = [&](int column, const QString& text) { liste->item(row, column)->setText(text); };
    const bool suresiz = rs.flag(QStringLiteral("suresiz"));
    set(0, QString::number(rs.integer(QStringLiteral("id"))));
    set(2, rs.text(QStringLiteral("numara")));
    set(3, rs.text(QStringLiteral("ad")));
    set(4, rs.text(QStringLiteral("soyadi")));
    set(5, rs.flag(QStringLiteral("bayan")) ? QStringLiteral("Bayan") : QStringLiteral("Erkek"));
    set(6, rs.text(QStringLiteral("sinif")));
    // An unlimited membership takes precedence over a stored end date. With suresiz set, column 7
    // shows "Süresiz Üye" whatever bitis holds; otherwise a date of 30 June 2024 reads
    // "30.06.2024", and a missing or unreadable one leaves the cell empty.
    const QDate bitis = parseDbDate(rs.value(QStringLiteral("bitis")));
    set(7, suresiz ? QStringLiteral("Süresiz Üye") : bitis.isValid() ? bitis.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    set(8, evetHayir(suresiz));
    set(9, evetHayir(rs.flag(QStringLiteral("vip"))));
    set(10, rs.flag(QStringLiteral("aktif")) ? QStringLiteral("Aktif") : QStringLiteral("Kapalı"));
}

} // namespace vk
