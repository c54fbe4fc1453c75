/*
 * Runs the loan profile editor: a list of the undeleted profiles above four boxes for name, days,
 * fee and book count. The dialog is either entering a new profile, with currentProfileId 0, or
 * editing the one loaded from a list row, and m_newMode decides which of the two a save does.
 * Toolbar clicks and function keys both end in bar_ButtonClick, which calls kaydet to store or
 * delete through ProfileStore. m_rowLoading guards the boxes: it must be off while the list is
 * refilled, and on again afterwards so that moving through the rows loads them. Form_Load has to
 * run before use, since the constructor builds only the controls.
 */
#include "members/frmUyeYetki.h"
#include "main/Startup.h"
#include "members/ProfileStore.h"
#include "members/frmProfilTasi.h"
#include "members/frmUye.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "shared/Db.h"
#include "shared/Forms.h"
#include "shared/Messages.h"
#include "shared/Money.h"
#include "shared/ResultModel.h"
#include "shared/TextRules.h"
#include "shared/ToolIcons.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace vk {

namespace {

// Shared by the early check in the delete command and by the NoPermission results in kaydet, so
// the user reads the same text whichever of them refuses.
const QString kNoPermission =
    QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır. Lütfen Kütüphane Yöneticinizle görüşünüz");

// A fee as the box shows it: "2,5" for 2,50 TL, "3" for 3,00 TL.
QString feeText(qint64 kurus)
{
    // The amount is in kurus, 100 to the lira. The remainder is padded to two digits before one
    // trailing zero is dropped: 250 gives "2", then "50" cut to "5", so "2,5"; 205 gives "05" and
    // stays "2,05"; 300 has no remainder and gets no comma.
    QString t = QString::number(kurus / 100);
    if (const qint64 frac = std::llabs(kurus % 100)) {
        QString f = QStringLiteral("%1").arg(frac, 2, 10, QLatin1Char('0'));
        if (f.endsWith(QLatin1Char('0'))) f.chop(1);
        t += QLatin1Char(',') + f;
    }
    return t;
}

// Text that does not parse, or a negative amount, becomes a default Money instead of an error, so
// a save is not refused because of what the fee box holds.
Money feeValue(const QString& text)
{
    const std::optional<Money> m = Money::parse(text.trimmed());
    return m && m->kurus() >= 0 ? *m : Money();
}

// Rounds down, so a value of 2.9 counts as 2. Used for the day and book counts, which are stored
// as whole numbers.
int wholePart(const QString& text) { return int(std::floor(leadingNumber(text))); }

} // namespace

frmUyeYetki::frmUyeYetki(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUyeYetki"));
    setWindowTitle(QStringLiteral("Üye Ödünç Profili"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* root = new QVBoxLayout(this);
    // The layout holds the window at its size hint, so the user cannot resize it and the fixed
    // grid size below determines much of its extent.
    root->setSizeConstraint(QLayout::SetFixedSize);
    bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The order here is the button order. Each key is also the index into barButtons and the
    // command name that bar_ButtonClick compares, so a key changed here must be changed there and
    // in Form_KeyDown too.
    const std::pair<const char*, QString> keys[] = {
        {"yeni", QStringLiteral("Yeni[F3]")},       {"sil", QStringLiteral("Sil[F9]")},
        {"kaydet", QStringLiteral("Kaydet[F10]")},  {"vazgec", QStringLiteral("Vazgeç[F12]")},
        {"tasi", QStringLiteral("Profil Taşı")},    {"kapat", QStringLiteral("Kapat[ESC]")},
    };
    for (const auto& [k, text] : keys) {
        const QString key = QString::fromLatin1(k);
        QAction* a = bar->addAction(text);
        setToolIconForKey(a, key);
        barButtons[key] = a;
        connect(a, &QAction::triggered, this, [this, key] { bar_ButtonClick(key); });
    }
    root->addWidget(bar);

    auto* g = new QGridLayout;
    root->addLayout(g);
    // The length limit also bounds the values: three characters keep days and book count at 999 or
    // less, and five characters leave room for a fee such as "99,99".
    auto box = [this](int maxLength, const QString& initial, const QString& tip) {
        auto* e = new QLineEdit(initial, this);
        e->setMaxLength(maxLength);
        e->setToolTip(tip);
        return e;
    };
    txtProfil = box(15, QString(), QStringLiteral("Ödüç Profili için bir isim yazınız"));
    txtGun = box(3, QStringLiteral("0"),
                 QStringLiteral("Üyenin kitabı kaç gün sonra getireceği( 0 :Aynı gün içinde getirmesi gerektirir)"));
    txtGecikme = box(5, QStringLiteral("0"), QStringLiteral("Günlük gecikme bedeli(0: Gecikme bedeli uygulanmaz)"));
    txtSayi = box(3, QStringLiteral("0"),
                  QStringLiteral("Üyenin Aynı Aynda elinde bulundurabileceği kitap sayısı(0:Genel Ayarlar Kullanılır)"));
    const std::pair<QString, QLineEdit*> rows[] = {
        {QStringLiteral("Profil Adı"), txtProfil},
        {QStringLiteral("Kitabın En Fazla Ödünç Kalacağı Gün"), txtGun},
        {QStringLiteral("Günlük Gecikme Bedeli(TL)"), txtGecikme},
        {QStringLiteral("Üyenin Alabileceği Kitap Sayısı"), txtSayi},
    };
    int r = 0;
    for (const auto& [caption, edit] : rows) {
        g->addWidget(new QLabel(caption, this), r, 0);
        g->addWidget(edit, r++, 1);
    }
    lblListe = new QLabel(QStringLiteral("Üye Ödünç Profilleri"), this);
    root->addWidget(lblListe);
    adoForm = new ResultModel(this);
    gridListe = makeResultGrid(this, adoForm);
    gridListe->setFixedSize(460, 220);
    root->addWidget(gridListe);
    // The selection model exists only once the grid has its model, so this connection must follow
    // makeResultGrid. Giving the grid another model later would create a new selection model and
    // leave this connection behind.
    connect(gridListe->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { onRowChanged(); });

    // textEdited fires for the user's typing but not for setText, so values the window fills in
    // itself do not pass through this filter.
    for (QLineEdit* e : {txtGun, txtGecikme, txtSayi})
        connect(e, &QLineEdit::textEdited, this, [e] { keepDigitsAndComma(e); });
    // Must stay after the last control is created: findChildren sees only the widgets that exist
    // now, and one added later would miss the shortcut keys and the focus handling.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

bool frmUyeYetki::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    // The shortcuts are tried before the focused control sees the key, so they work from the boxes
    // and the list alike. Enter moves to the next control instead of reaching the dialog's own
    // default handling.
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (Form_KeyDown(ke->key())) return true;
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        break;
    }
    // The fee is tested as well as the leading number, so that an amount such as 0,5 does not
    // count as zero. Selection waits for the event loop because the mouse click that gives the
    // focus would otherwise place the cursor afterwards and clear it.
    case QEvent::FocusIn:
        // A box that holds 0 is selected whole, so that typing replaces it.
        for (QLineEdit* e : {txtGun, txtGecikme, txtSayi})
            if (watched == e && leadingNumber(e->text()) == 0 && feeValue(e->text()).kurus() == 0)
                QTimer::singleShot(0, e, [e] { e->selectAll(); });
        break;
    // Days and book count are rewritten as whole numbers on leaving the box. The fee box is left
    // out because it may hold kurus.
    case QEvent::FocusOut:
        for (QLineEdit* e : {txtGun, txtSayi})
            if (watched == e) e->setText(QString::number(wholePart(e->text())));
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

bool frmUyeYetki::Form_KeyDown(int key)
{
    // With needVisible the command runs only while its button is shown, so F3 works while a new
    // profile is entered and F12 while a stored one is loaded. The key counts as used either way
    // and goes no further.
    auto press = [this](const char* k, bool needVisible) {
        QAction* a = barButtons[QString::fromLatin1(k)];
        if (!needVisible || a->isVisible()) bar_ButtonClick(QString::fromLatin1(k));
        return true;
    };
    switch (key) {
    case Qt::Key_F1: showHelp(QStringLiteral("frmUyeYetki")); return true;
    case Qt::Key_F3: return press("yeni", true);
    case Qt::Key_F9: return press("sil", false);
    case Qt::Key_F10: return press("kaydet", false);
    case Qt::Key_F12: return press("vazgec", true);
    case Qt::Key_Escape: reject(); return true;
    default: return false;
    }
}

void frmUyeYetki::bindList()
{
    // Refilling the list can move the current row, which would overwrite the boxes. Loading is
    // switched off here and left off, so each caller must switch it on again when its own work is
    // finished.
    m_rowLoading = false;
    ResultSet rs;
    // Without a database the result stays empty and the list is shown with no rows.
    if (Database* db = appDb())
        rs = db->query(QStringLiteral("select id, profil, gun, gecikme, sayi from uyeprofil where silindi=false "
                                      "order by profil"));
    // The formatter affects only the display; kayityukle still reads the raw kurus from the model,
    // so 250 is shown as "2,5" in both places.
    ResultModel::Column fee = ResultModel::Column::make(QStringLiteral("gecikme"), QStringLiteral("Gecikme Bedeli(TL)"), 130);
    fee.format = [](const QVariant& v) { return feeText(v.toLongLong()); };
    adoForm->setResult(rs, {ResultModel::Column::make(QStringLiteral("id"), QStringLiteral("id"), -1, true),
                            ResultModel::Column::make(QStringLiteral("profil"), QStringLiteral("Profil Adı"), 133),
                            ResultModel::Column::make(QStringLiteral("gun"), QStringLiteral("Gün"), 50), fee,
                            ResultModel::Column::make(QStringLiteral("sayi"), QStringLiteral("Kitap Sayısı"))});
    applyColumns(gridListe, *adoForm);
}

int frmUyeYetki::listCount() const { return adoForm->rowCount(); }

// Falls back to the first row when the grid has no valid current row, and gives -1 only for an
// empty list. Commands that act on the current row therefore have a target whenever there are
// profiles.
int frmUyeYetki::currentRow() const
{
    const int row = gridListe->currentIndex().row();
    return row >= 0 && row < listCount() ? row : (listCount() > 0 ? 0 : -1);
}

void frmUyeYetki::Form_Load()
{
    m_loaded = true;
    bindList();
    m_rowLoading = true;
    // Blank entry is the starting state. It must come before the selection below, which loads a
    // profile and switches to editing; the other way round would wipe the loaded values.
    yeniKayit();
    // Opened from the member window, the editor starts on the profile chosen there. The first
    // combo entry (index 0) is passed over and leaves the editor on a new profile, as does an id
    // that is not in the list.
    if (frmTip == QLatin1String("frmUye") && Forms::loaded<frmUye>()) {
        const frmUye& member = form<frmUye>();
        if (member.cmbYetkiGrb->currentIndex() > 0) {
            const qint64 id = member.chosenProfileId();
            for (int row = 0; row < listCount(); ++row)
                if (adoForm->value(row, QStringLiteral("id")).toLongLong() == id) selectRow(row);
        }
    }
}

void frmUyeYetki::selectRow(int row)
{
    if (row < 0 || row >= listCount()) return;
    // A real row change loads the profile through onRowChanged during this call. The id comparison
    // below then finds it loaded already, so it is not loaded twice.
    gridListe->setCurrentIndex(adoForm->index(row, 1));
    // Moving to the row that is already current loads it as well.
    if (m_rowLoading && currentProfileId != adoForm->value(row, QStringLiteral("id")).toLongLong()) kayityukle();
}

void frmUyeYetki::onRowChanged()
{
    if (m_rowLoading && listCount() > 0) kayityukle();
}

void frmUyeYetki::kayityukle()
{
    const int row = currentRow();
    if (row < 0) return;
    // A null day or book count is shown as "0", the same value a new profile starts with.
    auto shown = [](const QVariant& v) { return v.isNull() ? QStringLiteral("0") : v.toString(); };
    txtProfil->setText(adoForm->value(row, QStringLiteral("profil")).toString().trimmed());
    txtGun->setText(shown(adoForm->value(row, QStringLiteral("gun"))));
    txtGecikme->setText(feeText(adoForm->value(row, QStringLiteral("gecikme")).toLongLong()));
    txtSayi->setText(shown(adoForm->value(row, QStringLiteral("sayi"))));
    // From here a save updates this profile instead of adding one. The id and m_newMode have to
    // change together, because kaydet takes the id only when m_newMode is off.
    currentProfileId = adoForm->value(row, QStringLiteral("id")).toLongLong();
    m_newMode = false;
    barButtons[QStringLiteral("yeni")]->setVisible(false);
    barButtons[QStringLiteral("vazgec")]->setVisible(true);
}

// Also serves as cancel: it drops whatever is in the boxes without asking and leaves the list
// selection where it is. Clicking the row that is still current raises no row change, so it does
// not reload that profile.
void frmUyeYetki::yeniKayit()
{
    currentProfileId = 0;
    m_newMode = true;
    txtGun->setText(QStringLiteral("0"));
    txtGecikme->setText(QStringLiteral("0"));
    txtProfil->clear();
    txtSayi->setText(QStringLiteral("0"));
    barButtons[QStringLiteral("yeni")]->setVisible(true);
    barButtons[QStringLiteral("vazgec")]->setVisible(false);
}

// Called after a successful delete as well as a save, since both change the choices the member
// window offers. Does nothing when another window opened the editor.
void frmUyeYetki::notifyMemberWindow()
{
    if (frmTip == QLatin1String("frmUye")) form<frmUye>().yetkiYukle = true;
}

// With ksil the profile in currentProfileId is deleted, otherwise the boxes are saved. Returns
// true only when the store reports Done; after any other status the user has been told and the
// boxes are untouched. A delete refreshes the list itself, while after a save the caller does it.
bool frmUyeYetki::kaydet(bool ksil)
{
    auto box = [this](const QString& text, MsgIcon icon) { msgBox(text, icon, MsgButtons::Ok, appTitle(), 0, this); };
    if (ksil) {
        const ProfileStore::Result r = ProfileStore::remove(currentProfileId);
        if (r.status == ProfileStore::Status::NoPermission) {
            box(kNoPermission, MsgIcon::Exclamation);
            return false;
        }
        if (r.status != ProfileStore::Status::Done) {
            showErrorCode(QStringLiteral("ProfilSil01"));
            return false;
        }
        notifyMemberWindow();
        bindList();
        m_rowLoading = true;
        return true;
    }
    LoanProfile p;
    // An id of 0 marks a new profile for the store.
    p.id = m_newMode ? 0 : currentProfileId;
    p.profil = txtProfil->text();
    // The numbers are reduced again here because F10 saves while the cursor is still in a box,
    // before leaving it has tidied the text.
    p.gun = wholePart(txtGun->text());
    p.gecikme = feeValue(txtGecikme->text());
    p.sayi = wholePart(txtSayi->text());
    const ProfileStore::Result r = ProfileStore::save(p);
    switch (r.status) {
    case ProfileStore::Status::Done: break;
    case ProfileStore::Status::EmptyName:
        box(QStringLiteral("Lütfen bir profil adı giriniz"), MsgIcon::Information);
        return false;
    case ProfileStore::Status::NameTaken:
        box(QStringLiteral("Yazdığınız profil adı zaten kullanımda lütfen profil adını değiştiriniz"),
            MsgIcon::Exclamation);
        return false;
    case ProfileStore::Status::LimitReached:
        box(QStringLiteral("En fazla 20 Aktif Yetki Profili oluşturabilirsiniz.Lütfen var olan profillerden birini "
                           "kullanınız"),
            MsgIcon::Information);
        return false;
    case ProfileStore::Status::NoPermission:
        box(kNoPermission, MsgIcon::Exclamation);
        return false;
    default:
        showErrorCode(QStringLiteral("ProfilKaydet01"));
        return false;
    }
    notifyMemberWindow();
    return true;
}

void frmUyeYetki::bar_ButtonClick(const QString& key)
{
    if (key == QLatin1String("yeni") || key == QLatin1String("vazgec")) {
        yeniKayit();
    } else if (key == QLatin1String("kaydet")) {
        // The limit matters only when adding, so an existing profile can still be changed when the
        // list is full. The store can report the limit too, and kaydet then shows the same
        // message.
        if (m_newMode && ProfileStore::activeCount() >= ProfileStore::maxActive) {
            msgBox(QStringLiteral("En fazla 20 Aktif Yetki Profili oluşturabilirsiniz.Lütfen var olan profillerden "
                                  "birini kullanınız"),
                   MsgIcon::Information, MsgButtons::Ok, appTitle(), 0, this);
            return;
        }
        // Keeps row changes from replacing the typed values until the save and the refill are
        // over. It is switched on again below on both outcomes.
        m_rowLoading = false;
        if (kaydet(false)) {
            // The list shows the saved profile in its place.
            bindList();
            yeniKayit();
        } else {
            // A refused save keeps what was typed, so that it can be corrected.
            txtProfil->setFocus();
        }
        m_rowLoading = true;
    } else if (key == QLatin1String("sil")) {
        if (listCount() == 0) return;
        if (!ProfileStore::mayEdit()) {
            msgBox(kNoPermission, MsgIcon::Exclamation, MsgButtons::Ok, appTitle(), 0, this);
            return;
        }
        // Loads the current row first, so the boxes show the profile the question is about and
        // currentProfileId names the one kaydet will delete, even if a new profile was being
        // typed.
        kayityukle();
        const qint64 id = currentProfileId;
        const qint64 members = ProfileStore::memberCount(id);
        if (members == 0) {
            if (msgBox(QStringLiteral("Bu profili silmek istediğinize emin misiniz?"), MsgIcon::Question,
                       MsgButtons::YesNo, QStringLiteral("Profil Sil"), 0, this) == MsgResult::Yes)
                kaydet(true);
            // Runs after either answer, so declining the delete also ends in blank entry, with the
            // profile's values cleared from the boxes.
            yeniKayit();
            return;
        }
        const QString text = QStringLiteral("Bu profili kullanan üyeler mevcut.Bu Kaydı Silemezsininiz. \r\n"
                                            "Bu kaydı silebilmeniz için mevcut profili kullanana üyeleri başka bir "
                                            "profile aktarmanız gerekmektedir\r\n"
                                            "Aktarma işlemini yaptıktan sonra tekrar silemi deneyiniz.\r\n"
                                            "Aktarma işlemi şimdi yaplsın mı?");
        // A profile with members is not deleted here. Accepting opens the transfer window for it,
        // and the user has to give the delete command again afterwards.
        if (msgBox(text, MsgIcon::Critical, MsgButtons::YesNo, appTitle(), 0, this) == MsgResult::Yes) {
            frmProfilTasi& move = form<frmProfilTasi>();
            // The profile id must be set before Form_Load, so that the transfer window has it
            // while loading.
            move.yetkiId = id;
            move.Form_Load();
            runModal(move);
        }
    } else if (key == QLatin1String("tasi")) {
        frmProfilTasi& move = form<frmProfilTasi>();
        // This is 0 while a new profile is being entered, so the transfer window then opens
        // without a preset profile.
        move.yetkiId = currentProfileId;
        move.Form_Load();
        runModal(move);
    } else if (key == QLatin1String("kapat")) {
        reject();
    }
}

} // namespace vk
