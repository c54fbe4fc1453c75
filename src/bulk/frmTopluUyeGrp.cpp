/*
 * Changes fields for a whole class of members in one update. Form_Load writes the captions, fills
 * the lists through comboLoad and brings the boxes to their neutral state through sifirla. duzelt
 * then gathers the boxes into a MemberChanges, asks for confirmation and hands the set to
 * updateClassMembers. Only a successful update resets the form and reads the lists again, so
 * comboLoad and sifirla serve both the opening and the end of a run.
 */
#include "bulk/frmTopluUyeGrp.h"
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>
#include "bulk/BulkUi.h"
#include "bulk/BulkUpdates.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "shared/Db.h"
#include "shared/LendingRules.h"
#include "shared/LiveSettings.h"
#include "shared/Messages.h"

namespace vk {

// Builds the widgets only. The class and profile lists and the two class captions stay empty until
// Form_Load, because they depend on the database and the live settings.
frmTopluUyeGrp::frmTopluUyeGrp(QWidget* parent) : FieldsDialog(QString(), QStringLiteral("frmTopluUyeGrp"), parent)
{
    QVBoxLayout* root = rootLayout();
    auto* frame = new QGroupBox(QStringLiteral("Yapılacak Değişiklikler"), this);
    auto* g = new QGridLayout(frame);
    const QString noChange = QStringLiteral("Değişiklik yok");
    cmbSinif = valueCombo({}, frame);
    cmbSinif2 = valueCombo({}, frame);
    // The limit counts typed characters, including outer blanks that duzelt trims later. It needs
    // an editable combo, since lineEdit() is null on any other.
    cmbSinif2->lineEdit()->setMaxLength(10);
    cmbDtBitis = new QDateEdit(frame);
    cmbDtBitis->setCalendarPopup(true);
    cmbDtBitis->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // Position matters here: index 0 is "no change", and index 1 of this box is what both the date
    // handler below and duzelt rely on.
    cmbUyeBitis = fixedCombo({noChange, QStringLiteral("Değişecek")}, frame);
    cmbSuresiz = fixedCombo({noChange, QStringLiteral("Evet"), QStringLiteral("Hayır")}, frame);
    cmbUyelik = fixedCombo({noChange, QStringLiteral("Aktif Üye"), QStringLiteral("Kapalı")}, frame);
    cmbVip = fixedCombo({noChange, QStringLiteral("Evet"), QStringLiteral("Hayır")}, frame);
    cmbYetkiGrb = new QComboBox(frame);
    lblKayit2 = new QLabel(frame);
    lblKayit2->setBuddy(cmbSinif);
    lblKayit0 = new QLabel(frame);
    lblKayit0->setBuddy(cmbSinif2);
    const auto label = [&](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, frame);
        l->setBuddy(buddy);
        return l;
    };
    g->addWidget(lblKayit2, 0, 0);
    g->addWidget(cmbSinif, 0, 1, 1, 2);
    g->addWidget(lblKayit0, 1, 0);
    g->addWidget(cmbSinif2, 1, 1, 1, 2);
    g->addWidget(label(QStringLiteral("Üyelik Bitiş Tarihi"), cmbUyeBitis), 2, 0);
    g->addWidget(cmbUyeBitis, 2, 1);
    g->addWidget(cmbDtBitis, 2, 2);
    g->addWidget(label(QStringLiteral("Süresiz Üyelik"), cmbSuresiz), 3, 0);
    g->addWidget(cmbSuresiz, 3, 1);
    g->addWidget(label(QStringLiteral("Üyelik Durumu"), cmbUyelik), 4, 0);
    g->addWidget(cmbUyelik, 4, 1);
    g->addWidget(label(QStringLiteral("VIP Üye"), cmbVip), 5, 0);
    g->addWidget(cmbVip, 5, 1);
    g->addWidget(label(QStringLiteral("Üye Yetki Grubu"), cmbYetkiGrb), 6, 0);
    g->addWidget(cmbYetkiGrb, 6, 1);
    for (const char* text : {"Değişiklik yapılmasını istemediğiniz alanları boş bırakınız",
                             "Sınıf atlatma işlemi için Toplu İşlemler/Sınıf Atlatma Sihirbazını Kullanınız"}) {
        auto* note = new QLabel(QString::fromUtf8(text), frame);
        note->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        // rowCount() grows with each note, so the first lands in row 7 and the second in row 8,
        // below the last field.
        g->addWidget(note, g->rowCount(), 0, 1, 3);
    }
    root->addWidget(frame);
    // Choosing a date marks the end date for writing.
    connect(cmbDtBitis, &QDateEdit::dateChanged, this, [this] { cmbUyeBitis->setCurrentIndex(1); });
}

// The lists are filled before sifirla runs, because selecting index 0 has no effect on a combo
// that is still empty.
void frmTopluUyeGrp::Form_Load()
{
    const bool sinif = liveSettings().chkSinif == 1;
    setWindowTitle(QStringLiteral("Toplu ") + groupLabel() + QStringLiteral(" Üye Bilgisi Güncelleme"));
    lblKayit0->setText(groupLabel());
    lblKayit2->setText(QStringLiteral("Değiklik Yapılacak ") + (sinif ? QStringLiteral("Sınıf") : QStringLiteral("Grup")));
    comboLoad();
    sifirla();
    cmbSinif->setFocus();
}

void frmTopluUyeGrp::comboLoad()
{
    const QStringList classes = memberClasses(*appDb());
    setComboValues(cmbSinif, classes);
    setComboValues(cmbSinif2, classes);
    fillProfileCombo(cmbYetkiGrb);
}

// Setting the date emits dateChanged when the box held another day, and the handler then selects
// "Değişecek". With the two steps swapped, a form the user never touched would carry today as a
// new end date.
void frmTopluUyeGrp::sifirla()
{
    cmbSinif->setEditText(QString());
    cmbSinif2->setEditText(QString());
    cmbDtBitis->setDate(Clock::today());
    // After the date, which marks the end date for writing.
    for (QComboBox* c : {cmbSuresiz, cmbUyelik, cmbVip, cmbUyeBitis, cmbYetkiGrb}) c->setCurrentIndex(0);
}

// Checks run from cheap to costly: the right, the two class boxes, the presence of a change, the
// confirmation, and only then the database.
void frmTopluUyeGrp::duzelt()
{
    if (!checkRight(mayChangeMembers(), this)) return;
    const auto info = [this](const QString& text, MsgIcon icon = MsgIcon::Information) {
        msgBox(text, icon, MsgButtons::Ok, appTitle(), 0, this);
    };
    // A class of blanks alone names no class.
    const QString sinif = cmbSinif->currentText().trimmed();
    if (sinif.isEmpty()) {
        info(QStringLiteral("Lütfen değişiklik yapacağınız sınıf veya grubu giriniz veya listeden seçiniz"));
        cmbSinif->setFocus();
        return;
    }
    MemberChanges c;
    const QString yeni = cmbSinif2->currentText();
    // An empty box means the class stays as it is, while a box of blanks is refused instead of
    // being taken for either. A typed " 9A " is stored as "9A".
    if (blankOnly(yeni)) {
        refuseBlank(cmbSinif2);
        return;
    }
    if (!yeni.isEmpty()) c.sinif = yeni.trimmed();
    // The date box always holds some date, so the combo beside it decides whether the date is
    // written.
    if (cmbUyeBitis->currentIndex() == 1) c.bitis = cmbDtBitis->date();
    collectMemberFlags(c, cmbSuresiz, cmbUyelik, cmbVip, cmbYetkiGrb);
    if (c.isEmpty()) {
        info(QStringLiteral("Lütfen değişiklik yapacağınız alanlardan en az birini giriniz"));
        return;
    }
    if (msgBox(QStringLiteral("Yaptığınız değişiklikler  seçtiğiniz Grup/Sınıf a uygulanacak devam etmek istiyormusnuz?"),
               MsgIcon::Question, MsgButtons::YesNo, appTitle(), 0, this) != MsgResult::Yes)
        return;
    // Counted first so that an unknown class gets its own message instead of a report of 0 changed
    // records.
    if (countClassMembers(*appDb(), sinif) == 0) {
        info(QStringLiteral("Değişiklik yapılacak kayıt bulunamadı.\nütfen değişiklik yapacağınız sınıf veya grubu giriniz "
                            "veya listeden seçiniz."),
             MsgIcon::Exclamation);
        return;
    }
    const BulkResult r = updateClassMembers(*appDb(), sinif, c);
    // On failure the method returns before sifirla, which keeps the entries for another try.
    if (!r.ok) {
        showErrorCode(QStringLiteral("TopluUyeGrp001"));
        return;
    }
    info(QString::number(r.changed) + QStringLiteral(" adet kayıt değiştirildi"));
    sifirla();
    // A class change can alter which classes exist, so both lists are read afresh.
    comboLoad();
}

} // namespace vk
