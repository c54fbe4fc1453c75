/*
 * Enters, loads, checks and saves the accounts in table tbuser. The window is either idle or in
 * entry; aktiflik switches between the two, and the mode flags tell kaydet whether to insert or
 * update. Toolbar clicks and most function keys meet in bar_ButtonClick, from where an edit goes
 * through the finder or straight to kayityukle, which loads the row named by kno. With btnKapat
 * set, the same window takes in the first administrator, and cancelling it quits the program.
 * Rights travel as a string of 0 and 1, one character for each line of the permission list.
 */
#include "main/frmUser.h"
#include "shared/Twips.h"
#include "main/frmAra.h"
#include "main/Passwords.h"
#include "main/frmMain.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "shared/Db.h"
#include "shared/Forms.h"
#include "shared/Messages.h"
#include "shared/Session.h"
#include "shared/ToolIcons.h"
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace vk {

namespace {
// The key name is stored as the action's data, and the toolbar handlers and handleKey read it back
// from there to choose the branch to run. It must therefore match the names compared in
// bar_ButtonClick and toolIsaret_ButtonClick exactly.
QAction* addKey(QToolBar* tb, const QString& key, const QString& caption, const QString& tip)
{
    QAction* a = tb->addAction(caption);
    setToolIconForKey(a, key);
    a->setObjectName(key);
    a->setData(key);
    if (!tip.isEmpty()) a->setToolTip(tip);
    return a;
}

void warn(const QString& text) { msgBox(text, MsgIcon::Exclamation, MsgButtons::Ok); }
} // namespace

// The order is part of the stored data: the caption at index 3 belongs to the fourth character of
// the column yetkiler. Moving or removing an entry would give existing accounts different rights.
const std::array<QString, 10>& frmUser::permissionCaptions()
{
    static const std::array<QString, 10> captions = {
        QStringLiteral("Kitap Kayıt Edebilme/Düzenleme-Toplu Kitap Bilgisi Güncelleme"),
        QStringLiteral("Yeni Üye Kayıt Edebilme/Üye Kayıtlarını Düzenleme -Toplu Üye Güncelleme"),
        QStringLiteral("Kitap Geri Alma"),
        QStringLiteral("Kitap Ödünç Verme"),
        QStringLiteral("Kasa Kayıtları"),
        QStringLiteral("Kitap Arama"),
        QStringLiteral("Ayarları Düzenleme"),
        QStringLiteral("Listeleri İnceleme"),
        QStringLiteral("Yazdırma(Tüm Alanlardaki Yazdırmalar ve Excel' e Aktarma)"),
        QStringLiteral("Yedekleme İşlemleri"),
    };
    return captions;
}

frmUser::frmUser(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUser"));
    setWindowTitle(QStringLiteral("Kullanıcı Kayıtları"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    openFinder = [this](bool deleteMode) { frmAra::open(this, 3, 0, deleteMode); };

    auto* root = new QVBoxLayout(this);
    bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barYeni = addKey(bar, QStringLiteral("yeni"), QStringLiteral("Yeni[F3]"), QStringLiteral("Yeni bir kullanıcı kaydı ekleyin"));
    barDuzelt = addKey(bar, QStringLiteral("duzelt"), QStringLiteral("Düzelt[F5]"),
                       QStringLiteral("Kayıtlı bir kullanıcı kaydını düzeltmek için tıklayın"));
    barSil = addKey(bar, QStringLiteral("sil"), QStringLiteral("Sil[F9]"), QStringLiteral("Kullanııcı kaydını silmek için tıklayın"));
    barKaydet = addKey(bar, QStringLiteral("kaydet"), QStringLiteral("Kaydet[F10]"), QStringLiteral("Formu kaydetmek için tıklayın"));
    barVazgec = addKey(bar, QStringLiteral("vazgec"), QStringLiteral("Vazgeç[F12]"),
                       QStringLiteral("Kayıt işleminden vazgeçmek için tıklayın"));
    barKapat = addKey(bar, QStringLiteral("kapat"), QStringLiteral("Kapat[ESC]"), QStringLiteral("formu kapatmak için tıklayın"));
    barYardim = addKey(bar, QStringLiteral("yardim"), QStringLiteral("Yardım [F1]"), QString());
    connect(bar, &QToolBar::actionTriggered, this, [this](QAction* a) { bar_ButtonClick(a->data().toString()); });
    root->addWidget(bar);

    Frame1 = new QGroupBox(QStringLiteral("Kullanıcı Bilgileri"), this);
    auto* g = new QGridLayout(Frame1);
    txtAdi = new QLineEdit(Frame1);
    txtAdi->setMaxLength(40);
    txtUsername = new QLineEdit(Frame1);
    txtUsername->setMaxLength(15);
    txtSifre = new QLineEdit(Frame1);
    txtSifre->setMaxLength(15);
    txtSifre->setEchoMode(QLineEdit::Password);
    txtSifre2 = new QLineEdit(Frame1);
    txtSifre2->setMaxLength(15);
    txtSifre2->setEchoMode(QLineEdit::Password);
    chkAdmin = new QCheckBox(QStringLiteral("Pogram Yöneticisi (Tüm Yetkilere Sahiptir)"), Frame1);
    chkBlok = new QCheckBox(QStringLiteral("Bu kullanıcının girişini engelle"), Frame1);
    g->addWidget(new QLabel(QStringLiteral("Adı Soyadı"), Frame1), 0, 0);
    g->addWidget(txtAdi, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Kullanıcı Adı"), Frame1), 1, 0);
    g->addWidget(txtUsername, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Şifre"), Frame1), 2, 0);
    g->addWidget(txtSifre, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Şifre(Tekrar)"), Frame1), 3, 0);
    g->addWidget(txtSifre2, 3, 1);
    g->addWidget(chkAdmin, 4, 0, 1, 2);
    g->addWidget(chkBlok, 5, 0, 1, 2);
    root->addWidget(Frame1);

    Frame2 = new QGroupBox(QStringLiteral("Kullanıcı Yetkileri (Yönetici Olmayan kullanıcıların Yetkilerini Sınırlandırır)"), this);
    auto* v2 = new QVBoxLayout(Frame2);
    lstYetki = new QListWidget(Frame2);
    v2->addWidget(lstYetki);
    toolIsaret = new QToolBar(Frame2);
    toolIsaret->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolTumu = addKey(toolIsaret, QStringLiteral("tumu"), QStringLiteral("Tümünü İşaretle[F7]"), QString());
    toolKaldir = addKey(toolIsaret, QStringLiteral("kaldir"), QStringLiteral("Tümünü Kaldır[F8]    "), QString());
    connect(toolIsaret, &QToolBar::actionTriggered, this,
            [this](QAction* a) { toolIsaret_ButtonClick(a->data().toString()); });
    v2->addWidget(toolIsaret);
    root->addWidget(Frame2, 1);

    // The signal fires only when the tick really changes, so code that needs the layout brought
    // into line regardless calls chkAdmin_Click itself, as Form_Load does.
    connect(chkAdmin, &QCheckBox::toggled, this, [this] { chkAdmin_Click(); });
    yetkiListesi();
    setFixedWidth(qMax(sizeHint().width(), 560));
    setHeightTwips(fullHeightTwips);

    // The window sees every key before the focused control does.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// The height is kept in twips beside the pixel size because the conversion can lose a fraction:
// 8715 twips are exactly 581 pixels, but 4495 are 299.67.
void frmUser::setHeightTwips(int twips)
{
    m_heightTwips = twips;
    setFixedHeight(px(twips));
}

// An administrator has every right, so the permission list is only hidden, not emptied. Its ticks
// stay as they are, and kaydet still reads them while the frame is out of sight.
void frmUser::chkAdmin_Click()
{
    if (chkAdmin->isChecked()) {
        Frame2->hide();
        setHeightTwips(collapsedHeightTwips);
    } else {
        Frame2->show();
        setHeightTwips(fullHeightTwips);
    }
}

void frmUser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for instance when a minimised window
    // is restored. Running Form_Load then would wipe what the user is typing.
    if (!event->spontaneous()) Form_Load();
}

void frmUser::Form_Load()
{
    // Every opening starts from the designed state: nothing of an earlier opening
    // (a name, a password, the administrator tick) may slip into the next account.
    // Only the first administrator starts ticked.
    kno = 0;
    temizle();
    chkAdmin->setEnabled(true);
    chkBlok->setEnabled(true);
    chkBlok->setChecked(false);
    chkAdmin->setChecked(btnKapat);
    // Called directly because setChecked sends no signal when the tick already had that value,
    // while an earlier opening may have left the window collapsed by gizle.
    chkAdmin_Click();
    aktiflik(false);
    yetkiListesi();
    // Hiding the two keys also switches off F3 and F9, since handleKey runs a key's action only
    // while it is visible.
    barYeni->setVisible(isAdmin);
    barSil->setVisible(isAdmin);
    if (btnKapat) {
        // The order matters: the "yeni" branch enables all the fields, and gizle then locks the
        // administrator and block boxes again. The other way round, the first account could be
        // saved without the administrator tick.
        bar_ButtonClick(QStringLiteral("yeni"));
        gizle();
    }
}

void frmUser::yetkiListesi()
{
    lstYetki->clear();
    for (const QString& caption : permissionCaptions()) {
        // Passing the list as parent appends the item and hands over its ownership, so the clear
        // above deletes the items of the previous call.
        auto* item = new QListWidgetItem(caption, lstYetki);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
}

void frmUser::setAllSlots(bool ticked)
{
    for (int i = 0; i < lstYetki->count(); ++i) lstYetki->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

// Used where the rights are not open to choice: for the first administrator and for the user's own
// account. It leaves the administrator tick as it is, so chkAdmin_Click does not run and show the
// frame again.
void frmUser::gizle()
{
    setHeightTwips(collapsedHeightTwips);
    chkAdmin->setEnabled(false);
    chkBlok->setChecked(false);
    chkBlok->setEnabled(false);
    Frame2->hide();
}

// With durum true the fields open together with save and cancel; with false only new, edit and
// delete are on offer. Closing and help work in both states.
void frmUser::aktiflik(bool durum)
{
    for (QWidget* w : {static_cast<QWidget*>(txtAdi), static_cast<QWidget*>(txtUsername), static_cast<QWidget*>(txtSifre),
                       static_cast<QWidget*>(txtSifre2), static_cast<QWidget*>(chkAdmin), static_cast<QWidget*>(chkBlok),
                       static_cast<QWidget*>(lstYetki), static_cast<QWidget*>(toolIsaret)})
        w->setEnabled(durum);
    bar->setEnabled(true);
    barYeni->setEnabled(!durum && isAdmin);
    barSil->setEnabled(!durum && isAdmin);
    barDuzelt->setEnabled(!durum);
    barKaydet->setEnabled(durum);
    barVazgec->setEnabled(durum);
    barKapat->setEnabled(true);
    barYardim->setEnabled(true);
    // Entry counts as a new account unless the caller says otherwise. A caller that opens an
    // existing account has to correct both mode flags after this call, as kayityukle does.
    newAccountMode = durum;
}

// Empties the text fields and ends both modes, but leaves kno, the two boxes and the permission
// ticks alone. Form_Load and the "yeni" branch reset those where they need it.
void frmUser::temizle()
{
    txtAdi->clear();
    txtUsername->clear();
    txtSifre->clear();
    txtSifre2->clear();
    newAccountMode = false;
    editAccountMode = false;
}

// Loads the account kno into the fields and starts the edit mode. If the query fails or finds no
// row, it returns before touching a field or a mode flag.
void frmUser::kayityukle()
{
    Database* db = appDb();
    ResultSet row;
    if (db) row = db->query(QStringLiteral("select * from tbuser where id=?"), {kno});
    if (!row.isOpen()) {
        showErrorCode(QStringLiteral("UserYukle01"));
        return;
    }
    if (row.count() == 0) return; // nothing to load (an account of id 0 does not exist)
    row.moveFirst();
    txtAdi->setText(trimBlanks(row.text(QStringLiteral("adi"))));
    txtUsername->setText(trimBlanks(row.text(QStringLiteral("username"))));
    // The stored password is never shown. Both boxes start empty, and kaydet takes an empty
    // password in edit mode as "keep the present one".
    txtSifre->clear();
    txtSifre2->clear();
    chkAdmin->setChecked(row.flag(QStringLiteral("yonetici")));
    chkBlok->setChecked(row.flag(QStringLiteral("bloke")));
    aktiflik(true);
    // These two lines must follow aktiflik(true), which marks the entry as a new account. Without
    // them kaydet would insert a second row instead of updating this one.
    editAccountMode = true;
    newAccountMode = false;
    // Only an administrator may rename an account. The disabled field is just the visible side of
    // it, as kaydet writes the stored name back for everybody else.
    txtAdi->setEnabled(isAdmin);
    const QString rights = row.text(QStringLiteral("yetkiler"));
    // A string shorter than the list leaves the remaining lines unticked: "101" ticks the first
    // and third lines and clears the other seven.
    for (int i = 0; i < lstYetki->count(); ++i)
        lstYetki->item(i)->setCheckState(i < rights.size() && rights[i] == QLatin1Char('1') ? Qt::Checked : Qt::Unchecked);
    txtUsername->setEnabled(false);
    if (currentUserId != 0 && kno == currentUserId) gizle();
}

// Checks the mode, the caller's right, the fields and the login name in that order, and returns at
// the first failure with the entry untouched. Only then does it write, within one transaction. The
// rights are checked here as well as in the toolbar because F10 and other callers reach this
// method directly.
void frmUser::kaydet()
{
    // Nothing is being entered (the save key is disabled in the idle state).
    if (!newAccountMode && !editAccountMode) return;

    const bool ownAccount = editAccountMode && currentUserId != 0 && kno == currentUserId;
    // Who may save what: an administrator any account, the first administrator at
    // the first start, everybody else only their own account.
    const bool allowed = newAccountMode ? (isAdmin || btnKapat) : (isAdmin || ownAccount);
    if (!allowed) {
        warn(QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır."));
        return;
    }

    if (txtAdi->text().isEmpty()) {
        warn(QStringLiteral("Lütfen Kullanıcının Adını ve Soyadını Giriniz."));
        txtAdi->setFocus();
        return;
    }
    if (txtUsername->text().isEmpty()) {
        warn(QStringLiteral("Lütfen Programa Girişte Kullanacağınız Kullanıcı Adınızı Giriniz."));
        txtUsername->setFocus();
        return;
    }
    // A password of blanks only would be stored as the empty password, which no login
    // can ever type: the account would be locked out for good.
    const bool blankPassword = !txtSifre->text().isEmpty() && trimBlanks(txtSifre->text()).isEmpty();
    // An empty password is refused only for a new account; in edit mode it means that the password
    // stays.
    if ((txtSifre->text().isEmpty() && newAccountMode) || blankPassword) {
        warn(QStringLiteral("Lütfen Şifrenizi Giriniz."));
        txtSifre->setFocus();
        return;
    }
    // The repetition is needed as soon as a password was typed, and for each new account. An edit
    // that leaves both boxes empty passes.
    if (txtSifre2->text().isEmpty() && (!txtSifre->text().isEmpty() || newAccountMode)) {
        warn(QStringLiteral("Lütfen Şifrenizi Tekrar Giriniz."));
        txtSifre2->setFocus();
        return;
    }
    // The comparison takes the text as typed, although blanks at the ends are trimmed before
    // hashing. "abc" and "abc " therefore count as different.
    if (txtSifre->text() != txtSifre2->text()) {
        warn(QStringLiteral("Şifreleriniz birbiriyle uyuşmuyor. Lütfen Yeniden Giriniz"));
        txtSifre2->setFocus();
        return;
    }

    Database* db = appDb();
    const QString fullName = trimBlanks(txtAdi->text());
    QString login = trimBlanks(txtUsername->text());
    // Only accounts not marked as deleted count, so the login name of a deleted one can be used
    // again. In edit mode the account's own row is left out: saving account 7 under its unchanged
    // name would otherwise find one match, itself, and be refused. The placeholders and the bound
    // values have to change together.
    const QVariant taken = db ? db->scalar(QStringLiteral("select count(*) from tbuser where silindi=false and username=?") +
                                               QString(editAccountMode ? QStringLiteral(" and id<>?") : QString()),
                                           editAccountMode ? QVariantList{login, kno} : QVariantList{login})
                              : QVariant();
    // Without a database the value is invalid, and returning here also keeps a null db from being
    // dereferenced for the transaction below.
    if (!taken.isValid()) {
        showErrorCode(QStringLiteral("UserKaydet01"));
        return;
    }
    if (taken.toLongLong() > 0) {
        warn(QStringLiteral("Girmiş olduğunuz Kullanıcı Adı bir başka Kullanıcıya aittir. Lütfen bilgilerinizi kontrol ediniz."));
        return;
    }

    // One character for each line, in list order: with the first and third lines ticked the text
    // is "1010000000". kayityukle reads it back by the same positions.
    QString permissionText;
    for (int i = 0; i < lstYetki->count(); ++i)
        permissionText += lstYetki->item(i)->checkState() == Qt::Checked ? QLatin1Char('1') : QLatin1Char('0');
    const QString now = dbDateTime(Clock::now());
    // Left empty when no password was typed, which the update below takes as the sign to keep the
    // stored one. An insert cannot get here without a password, as the checks above have refused
    // it.
    const QString newSecret = txtSifre->text().isEmpty() ? QString() : hashPassword(trimBlanks(txtSifre->text()));

    bool ok = false;
    {
        // The inner block ends the transaction object's life before an error message opens, so it
        // does not stay alive while the user reads.
        Transaction tx(*db);
        if (tx.ok()) {
            if (newAccountMode) {
                // A new account has no earlier name, so adi2 and username2 start with the same
                // values as adi and username. An update puts the previous values there.
                ok = db->exec(QStringLiteral("insert into tbuser (adi, username, sifre, yonetici, bloke, yetkiler, olusturan, "
                                             "kayittar, adi2, username2) values (?,?,?,?,?,?,?,?,?,?)"),
                              {fullName, login, newSecret, chkAdmin->isChecked() ? 1 : 0, chkBlok->isChecked() ? 1 : 0,
                               permissionText, currentUserLabel, now, fullName, login}) &&
                     db->changes() == 1;
            } else {
                // The row is read again inside the transaction, because the values the user may
                // not change must come from the database and not from the fields, ticks or list.
                ResultSet stored = db->query(QStringLiteral("select * from tbuser where id=?"), {kno});
                if (stored.isOpen() && stored.count() == 1) {
                    stored.moveFirst();
                    const QString oldName = stored.text(QStringLiteral("adi"));
                    const QString oldLogin = stored.text(QStringLiteral("username"));
                    // A login name never changes once the account exists.
                    login = trimBlanks(oldLogin);
                    QString name = fullName;
                    bool admin = chkAdmin->isChecked();
                    bool blocked = chkBlok->isChecked();
                    QString rights = permissionText;
                    // On their own account, administrators keep their stored rights and are always
                    // saved as not blocked, so they cannot shut themselves out. Other users also
                    // keep the stored block flag and name, which leaves the password as the only
                    // thing they can change.
                    if (ownAccount || !isAdmin) {
                        // Only an administrator changes permissions, and nobody their own.
                        admin = stored.flag(QStringLiteral("yonetici"));
                        rights = stored.text(QStringLiteral("yetkiler"));
                        blocked = isAdmin ? false : stored.flag(QStringLiteral("bloke"));
                        if (!isAdmin) name = trimBlanks(oldName);
                    }
                    const QString secret = newSecret.isEmpty() ? stored.text(QStringLiteral("sifre")) : newSecret;
                    // The previous name and login go into adi2 and username2 as the new values
                    // replace them. Anything but exactly one changed row counts as a failure, for
                    // instance when the id no longer exists.
                    ok = db->exec(QStringLiteral("update tbuser set adi2=?, username2=?, silen=?, silinme=?, adi=?, username=?, "
                                                 "sifre=?, yonetici=?, olusturan=?, kayittar=?, yetkiler=?, bloke=? where id=?"),
                                  {oldName, oldLogin, currentUserLabel, dbDate(Clock::today()), name, login, secret,
                                   admin ? 1 : 0, currentUserLabel, now, rights, blocked ? 1 : 0, kno}) &&
                         db->changes() == 1;
                }
            }
            // The commit is tried only after a successful write, and its own failure also ends in
            // the error below.
            ok = ok && tx.commit();
        }
    }
    if (!ok) {
        // The window and what was typed stay as they were.
        showErrorCode(QStringLiteral("UserKaydet02"));
        return;
    }

    // The first administrator now exists, so the special mode ends before the window closes. Left
    // set, it would make the next opening start in that mode again.
    if (btnKapat) {
        btnKapat = false;
        done(QDialog::Accepted);
        return;
    }
    aktiflik(false);
    temizle();
}

// Runs the action behind a key name for toolbar clicks, for handleKey and for Form_Load. It checks
// the rights itself where needed, since not each call comes from a visible button.
void frmUser::bar_ButtonClick(const QString& key)
{
    if (key == QLatin1String("yeni")) {
        if (!isAdmin && !btnKapat) return;
        aktiflik(true);
        if (!btnKapat) {
            // A new account starts with no rights at all: the administrator tick and the
            // permissions of the account saved or loaded before must not pass to it unseen.
            chkAdmin->setChecked(false);
            setAllSlots(false);
            txtAdi->setFocus();
        }
        // An id left from an account loaded earlier must not stay attached to the new entry.
        kno = 0;
        newAccountMode = true;
        editAccountMode = false;
    } else if (key == QLatin1String("duzelt")) {
        if (btnKapat) return; // nobody is logged in yet: there is no account to edit
        if (!isAdmin) {
            // Without administrator rights there is nothing to choose: the user's own account is
            // loaded at once, without the finder.
            kno = currentUserId;
            kayityukle();
        } else if (openFinder) {
            openFinder(false);
        }
    } else if (key == QLatin1String("sil")) {
        if (isAdmin && openFinder) openFinder(true);
    } else if (key == QLatin1String("kaydet")) {
        kaydet();
    } else if (key == QLatin1String("vazgec")) {
        // There is no program to return to without a first administrator, so cancelling quits
        // instead of going back to the idle state.
        if (btnKapat) {
            shell().quit(0);
            done(QDialog::Rejected);
            return;
        }
        aktiflik(false);
        temizle();
    } else if (key == QLatin1String("kapat")) {
        if (btnKapat) {
            QCoreApplication::processEvents();
            form<frmMain>().Form_Unload();
            shell().quit(0);
            done(QDialog::Rejected);
            return;
        }
        done(QDialog::Rejected);
    } else if (key == QLatin1String("yardim")) {
        showHelp(QStringLiteral("frmUser"));
    }
}

void frmUser::toolIsaret_ButtonClick(const QString& key) { setAllSlots(key == QLatin1String("tumu")); }

// Returning true tells the event handlers to stop, so the key does not reach the focused control
// as well. F2, F4, F6 and F11 have no action here but are swallowed too.
bool frmUser::handleKey(int key, Qt::KeyboardModifiers)
{
    auto runIfVisible = [this](QAction* a) {
        // Only visibility is tested, not whether the key is enabled. F10 in the idle state
        // therefore reaches kaydet, which has its own check for that case.
        if (a->isVisible()) bar_ButtonClick(a->data().toString());
    };
    switch (key) {
    case Qt::Key_F1: showHelp(QStringLiteral("frmUser")); return true;
    case Qt::Key_F3: runIfVisible(barYeni); return true;
    case Qt::Key_F5: runIfVisible(barDuzelt); return true;
    case Qt::Key_F9: runIfVisible(barSil); return true;
    case Qt::Key_F10: runIfVisible(barKaydet); return true;
    case Qt::Key_F12: runIfVisible(barVazgec); return true;
    case Qt::Key_F7:
    case Qt::Key_F8:
        // Only while "Tümünü İşaretle[F7]" and "Tümünü Kaldır[F8]" are there to press.
        if (toolIsaret->isVisibleTo(this) && toolIsaret->isEnabled()) setAllSlots(key == Qt::Key_F7);
        return true;
    case Qt::Key_F2:
    case Qt::Key_F4:
    case Qt::Key_F6:
    case Qt::Key_F11: return true;
    case Qt::Key_Escape:
        if (btnKapat) {
            shell().quit(0);
            done(QDialog::Rejected);
        } else {
            done(QDialog::Rejected);
        }
        return true;
    case Qt::Key_Return:
    // Enter moves to the next field, as Tab does, and saves nothing.
    case Qt::Key_Enter: focusNextChild(); return true;
    default: return false;
    }
}

// The constructor installs this filter on the child widgets, so a text field cannot use up a
// function key, Enter or Esc first. Keys that handleKey does not take go on to the field as
// ordinary typing.
bool frmUser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (handleKey(ke->key(), ke->modifiers())) return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Serves the keys that arrive at the window itself, for instance when no child has the focus; the
// filter is not installed on the window.
void frmUser::keyPressEvent(QKeyEvent* event)
{
    if (handleKey(event->key(), event->modifiers())) return;
    QDialog::keyPressEvent(event);
}

} // namespace vk
