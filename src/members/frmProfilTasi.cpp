/*
 * Builds a small dialog that moves the members of one loan profile to another in bulk. Form_Load
 * fills both lists from ProfileStore and, when yetkiId is set, selects that profile as the source,
 * so yetkiId must be set before Form_Load runs. The button and F5 both end in btnTasi_Click, which
 * checks the choices and the permission, counts the members concerned, asks for confirmation and
 * then lets ProfileStore do the move. Keys reach Form_KeyDown through an event filter on the
 * dialog and its widgets.
 */
#include "members/frmProfilTasi.h"
#include "members/ProfileStore.h"
#include "platform/Dialogs.h"
#include "shared/Messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace vk {

frmProfilTasi::frmProfilTasi(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmProfilTasi"));
    setWindowTitle(QStringLiteral("Profil Taşı"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    auto* sentence =
        new QLabel(QStringLiteral("Bir profil grubundaki üyeleri toplu olrak başka bir profil grubuna taşıyın"), this);
    sentence->setWordWrap(true);
    g->addWidget(sentence, 0, 0, 1, 2);
    Label1[0] = new QLabel(QStringLiteral("Taşınacak Profil"), this);
    Label1[1] = new QLabel(QStringLiteral("Hangi Profile Taşınacak"), this);
    for (int i = 0; i < 2; ++i) {
        cmbYetkiGrb[size_t(i)] = new QComboBox(this);
        cmbYetkiGrb[size_t(i)]->setMinimumWidth(200);
        g->addWidget(Label1[size_t(i)], 1 + 2 * i, 0, 1, 2);
        g->addWidget(cmbYetkiGrb[size_t(i)], 2 + 2 * i, 0, 1, 2);
    }
    btnTasi = new QPushButton(QStringLiteral("Taşı [F5]"), this);
    btniptal = new QPushButton(QStringLiteral("[ESC] İptal"), this);
    btniptal->setToolTip(QStringLiteral("Formu kapatmak için tıklayın"));
    for (QPushButton* b : {btnTasi, btniptal}) b->setAutoDefault(false);
    g->addWidget(btnTasi, 5, 0);
    g->addWidget(btniptal, 5, 1);
    connect(btnTasi, &QPushButton::clicked, this, [this] { btnTasi_Click(); });
    connect(btniptal, &QPushButton::clicked, this, [this] { reject(); });
    installEventFilter(this);
    // findChildren returns just the widgets that exist now, so this stays after the last one is
    // created. With the filter on them, F1, F5 and Escape work whichever box has the focus.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

bool frmProfilTasi::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && Form_KeyDown(static_cast<QKeyEvent*>(event)->key())) return true;
    return QDialog::eventFilter(watched, event);
}

bool frmProfilTasi::Form_KeyDown(int key)
{
    switch (key) {
    case Qt::Key_F1: showHelp(QStringLiteral("frmProfilTasi")); return true;
    case Qt::Key_F5: btnTasi_Click(); return true;
    case Qt::Key_Escape: reject(); return true;
    default: return false;
    }
}

void frmProfilTasi::Form_Load()
{
    // The fill leaves both lists without a selection, so the preselection has to follow it. With
    // yetkiId 0 the source stays blank too.
    combodoldur();
    if (yetkiId != 0) yetkibul(yetkiId, 0);
}

void frmProfilTasi::combodoldur()
{
    const QList<LoanProfile> profiles = ProfileStore::active();
    for (QComboBox* c : cmbYetkiGrb) {
        c->clear();
        c->addItem(QStringLiteral("Genel Ayarları Kullan"), qint64(0));
        for (const LoanProfile& p : profiles) c->addItem(p.profil, p.id);
        // Adding rows to an empty combo box selects the first one. Going back to -1 lets
        // btnTasi_Click tell a list nobody touched from a deliberate choice of the first row,
        // whose id is 0.
        c->setCurrentIndex(-1);
    }
}

// Selects the row whose stored id matches. Row 0 is set first and stays when the id is not in the
// list: with ids 0, 4 and 9, id 9 selects row 2, while id 5 falls back to row 0.
void frmProfilTasi::yetkibul(qint64 yetkiIdNo, int combo)
{
    QComboBox* c = cmbYetkiGrb[size_t(combo)];
    c->setCurrentIndex(0);
    for (int i = 1; i < c->count(); ++i) {
        if (c->itemData(i).toLongLong() == yetkiIdNo) {
            c->setCurrentIndex(i);
            return;
        }
    }
}

void frmProfilTasi::btnTasi_Click()
{
    auto info = [this](const QString& text) { msgBox(text, MsgIcon::Information, MsgButtons::Ok, appTitle(), 0, this); };
    if (cmbYetkiGrb[0]->currentIndex() < 0) {
        info(QStringLiteral("Lütfen Taşınacak Profili Seçiniz"));
        cmbYetkiGrb[0]->setFocus();
        return;
    }
    if (cmbYetkiGrb[1]->currentIndex() < 0) {
        info(QStringLiteral("Lütfen Hangi Profile Taşınacağını Seçiniz"));
        cmbYetkiGrb[1]->setFocus();
        return;
    }
    if (!ProfileStore::mayEdit()) {
        msgBox(QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır. Lütfen Kütüphane Yöneticinizle görüşünüz"),
               MsgIcon::Exclamation, MsgButtons::Ok, appTitle(), 0, this);
        return;
    }
    const qint64 from = cmbYetkiGrb[0]->currentData().toLongLong();
    const qint64 to = cmbYetkiGrb[1]->currentData().toLongLong();
    // Counting before the question lets the librarian see how many members are affected, and with
    // none there is no question at all.
    const qint64 count = ProfileStore::memberCount(from);
    if (count == 0) {
        info(QStringLiteral("Bu profili kullanan üye bulunamadı"));
        return;
    }
    if (msgBox(QStringLiteral("Bu profili kullanan ") + QString::number(count) + QStringLiteral(" adet üye mevcut.\r\n") +
                   QStringLiteral("Profili ") + cmbYetkiGrb[1]->currentText() +
                   QStringLiteral(" profiline taşımak istediğinize eminmisiniz."),
               MsgIcon::Question, MsgButtons::YesNo, appTitle(), 0, this) != MsgResult::Yes)
        return;
    // The question may stay open for a while after the count, so the result of the move is judged
    // afresh: NothingToMove gives the same message as a count of zero.
    const ProfileStore::Result r = ProfileStore::moveMembers(from, to);
    switch (r.status) {
    case ProfileStore::Status::Done: info(QStringLiteral("Profil başarıyla taşındı.")); break;
    case ProfileStore::Status::NothingToMove: info(QStringLiteral("Bu profili kullanan üye bulunamadı")); break;
    default: showErrorCode(QStringLiteral("ProfilTasi01")); break;
    }
}

} // namespace vk
