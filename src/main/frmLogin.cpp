/*
 * Shows the modal login dialog, checks the typed name and password against tbuser, and on success
 * fills the session globals that other windows read. A counter of wrong logins still allowed lives
 * in the registry beside an MD5 check copy, and it outlasts the run. The start-up sets formkapat
 * to true before showing the dialog and reads it again afterwards: false means logged in, true
 * means the program ends. OK, Cancel, Esc and a window close all end in cmdOK_Click or
 * cmdCancel_Click.
 */
#include "main/frmLogin.h"
#include "main/Passwords.h"
#include "main/frmMain.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "shared/Db.h"
#include "shared/Forms.h"
#include "shared/Md5.h"
#include "shared/Messages.h"
#include "shared/Session.h"
#include "shared/Stores.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vk {

QString loginFailureCounterName() { return md5Hex(QStringLiteral("Kütüphane")); }

// Both names derive from the same fixed text; changing it would leave counters already stored
// under names that are no longer read.
QString loginFailureCopyName() { return QStringLiteral("CLSID:{") + md5Hex(QStringLiteral("Kütüphane")) + QLatin1Char('}'); }

// Stores the number and the MD5 of its decimal text, so 50 is paired with md5Hex("50"). A change
// to one without the other makes readLoginFailureCounter return -1.
void writeLoginFailureCounter(int value)
{
    regWriteDword(RegRoot::CurrentUser, settingsKey(), loginFailureCounterName(), value);
    regWriteString(RegRoot::CurrentUser, QStringLiteral("Software\\Register"), loginFailureCopyName(),
                   md5Hex(QString::number(value)));
}

int readLoginFailureCounter()
{
    const qint32 stored =
        regReadDword(RegRoot::CurrentUser, settingsKey(), loginFailureCounterName());
    const QString copy = regReadString(RegRoot::CurrentUser, QStringLiteral("Software\\Register"), loginFailureCopyName());
    if (copy != md5Hex(QString::number(stored))) return -1;
    // Only 0..50 is ever written; anything else was edited by hand and counts as used up.
    return (stored >= 0 && stored <= kLoginFailureFull) ? stored : 0;
}

// The login's length is taken from 28 and the name gets the rest: an 8-character login leaves 20
// characters for the name, and one of 28 or more leaves none. The parentheses come on top of the
// 28.
QString userLabel(const QString& fullName, const QString& login)
{
    const int room = std::max<int>(0, 28 - int(login.size()));
    return fullName.left(room) + QLatin1Char('(') + trimBlanks(login) + QLatin1Char(')');
}

frmLogin::frmLogin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("  Kullanıcı Girişi"));
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* root = new QVBoxLayout(this);
    picBanner = new QLabel(QStringLiteral("Velmora Kütüphane"), this);
    picBanner->setAlignment(Qt::AlignCenter);
    picBanner->setMinimumHeight(60);
    picBanner->setStyleSheet(QStringLiteral("background-color: #2f4f6f; color: white; font-size: 16pt; font-weight: bold;"));
    root->addWidget(picBanner);

    Frame1 = new QGroupBox(QStringLiteral("Giriş Bilgileriniz"), this);
    auto* grid = new QGridLayout(Frame1);
    rumuzu = new QLineEdit(Frame1);
    rumuzu->setObjectName(QStringLiteral("rumuzu"));
    sifre = new QLineEdit(Frame1);
    sifre->setObjectName(QStringLiteral("sifre"));
    sifre->setEchoMode(QLineEdit::Password);
    // One "*" for each character, whatever the desktop style's own mask is.
    sifre->setStyleSheet(QStringLiteral("color: red; font-weight: bold; lineedit-password-character: 42;"));
    grid->addWidget(new QLabel(QStringLiteral("Kullanıcı Adı"), Frame1), 0, 0);
    grid->addWidget(rumuzu, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Şifre"), Frame1), 1, 0);
    grid->addWidget(sifre, 1, 1);
    root->addWidget(Frame1);

    auto* buttons = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("Tamam"), this);
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("İptal"), this);
    // Without this, Cancel would become the default button while it has the focus, and Enter would
    // leave the program instead of logging in.
    cmdCancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    root->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

// Esc is caught here because QDialog's own handling would only reject the dialog, skipping the
// exit routine in cmdCancel_Click.
void frmLogin::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmLogin::closeEvent(QCloseEvent* event)
{
    // Closed by the window manager: the same way out as İptal.
    event->accept();
    // A dialog that is already hidden must not run the exit path a second time.
    if (isVisible()) cmdCancel_Click();
}

// Checks run in a fixed order: empty boxes, account query, counter, password, blocked flag,
// used-up counter. Only a wrong name or password costs an attempt.
void frmLogin::cmdOK_Click()
{
    const MsgIcon warn = MsgIcon::Exclamation;
    if (rumuzu->text().isEmpty()) {
        msgBox(QStringLiteral("Lütfen kullanıcı adınızı giriniz."), warn);
        rumuzu->setFocus();
        return;
    }
    if (sifre->text().isEmpty()) {
        msgBox(QStringLiteral("Lütfen şifrenizi giriniz."), warn);
        sifre->setFocus();
        return;
    }
    // The name is looked up as typed (bound, compared in Turkish without regard to
    // letter case): a name that was saved is a name that can log in.
    Database* db = appDb();
    ResultSet account;
    if (db) account = db->query(QStringLiteral("select * from tbuser where silindi=false and username=? order by id"),
                                {trimBlanks(rumuzu->text())});
    if (!account.isOpen()) {
        showErrorCode(QStringLiteral("Giris01"));
        return;
    }

    int counter = readLoginFailureCounter();
    // A mismatched pair counts as no attempts left. Writing 0 makes number and copy agree again,
    // and only an administrator can then log in.
    if (counter < 0) {
        writeLoginFailureCounter(0);
        counter = 0;
    }

    // Rows are ordered by id, so if several match, the one with the lowest id is used.
    account.moveFirst();
    // The password is stored without its leading and trailing blanks, so it is checked
    // so too. A name without an account is checked against a decoy of the same cost.
    const bool known = account.count() > 0;
    const QString record = known ? account.text(QStringLiteral("sifre")) : decoyPasswordRecord();
    // verifyPassword stands first so that it also runs for an unknown name; !known then refuses
    // the login whatever the decoy gave.
    if (!verifyPassword(trimBlanks(sifre->text()), record) || !known) {
        msgBox(QStringLiteral("Hatalı Giriş. Lütfen Tekrar Deneyiniz"), warn, MsgButtons::Ok, QStringLiteral("Giriş Hatası"));
        // The counter stops at 0, so -1 stays reserved for a failed check copy.
        if (counter > 0) --counter;
        writeLoginFailureCounter(counter);
        return;
    }
    if (account.flag(QStringLiteral("bloke"))) {
        msgBox(QStringLiteral("Oturum açma izniniz kaldırılmış.\r\nLütfen program yöneticinizle görüşünüz"), warn,
               MsgButtons::Ok, QStringLiteral("Hata"));
        return;
    }
    const bool admin = account.flag(QStringLiteral("yonetici"));
    // The right password does not help an ordinary user here, and the counter stays 0 until an
    // administrator's login sets it back to 50.
    if (counter == 0 && !admin) {
        msgBox(QStringLiteral("Arka arkaya yanlış şifre girme hakkınızı kullandınız.\r\n"
                              "Kullanıcı olarak oturum açamazsınız. Oturum açmak için yönetici yetkisine sahip olmalısınız"),
               warn);
        return;
    }

    writeLoginFailureCounter(kLoginFailureFull);
    currentUserId = account.integer(QStringLiteral("id"));
    currentUserFullName = account.text(QStringLiteral("adi"));
    currentUserLogin = account.text(QStringLiteral("username"));
    currentUserLabel = userLabel(currentUserFullName, currentUserLogin);
    isAdmin = admin;
    permissions.fill(false);
    const QString rights = account.text(QStringLiteral("yetkiler"));
    // Position p of the string sets permission p: "101" grants 0 and 2, and positions past its end
    // stay false. Both bounds are needed, as the string may be shorter or longer than the array.
    for (int p = 0; p < rights.size() && p < int(permissions.size()); ++p)
        permissions[size_t(p)] = isAdmin || rights[p] == QLatin1Char('1');
    // Form_Load ends the program if this is still true after the dialog closes.
    formkapat = false;
    accept();
}

// With formkapat false this merely closes the dialog. Otherwise it leaves the program, and
// formkapat stays true so that Form_Load stops too.
void frmLogin::cmdCancel_Click()
{
    if (!formkapat) {
        QDialog::reject();
        return;
    }
    QCoreApplication::processEvents();
    // Leaving the login leaves the program the usual way: the exit routine runs.
    form<frmMain>().Form_Unload();
    // Quitting comes after Form_Unload, which makes the exit backup and may ask about powering
    // off.
    shell().quit(0);
    QDialog::reject();
}

} // namespace vk
