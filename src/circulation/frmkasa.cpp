/*
 * Shows recent cash entries and the total balance in a dialog, prints or exports them, and books a
 * reset after a password check. Showing the dialog loads it once through Form_Load; done clears
 * m_loaded, so the next showing loads afresh. Toolbar clicks and the keys for printing, export and
 * reset meet in toolAyarKaydet_ButtonClick, the keys arriving by way of eventFilter and
 * Form_KeyDown. While frameBar is visible an export is running: toolbar commands and closing are
 * refused, and Esc or the stop button sets stopRequested.
 */
#include "circulation/frmkasa.h"
#include "circulation/CashBook.h"
#include "circulation/CashGrid.h"
#include "shared/ExcelExport.h"
#include <QPushButton>
#include "main/Passwords.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "shared/Db.h"
#include "shared/Messages.h"
#include "shared/PrintPreview.h"
#include "shared/Session.h"
#include "shared/WindowServices.h"
#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace vk {

namespace {
const QString kNoCashRight =
    QStringLiteral("Kasa işlemleri yetkiniz bulunmamaktadır. Lütfen Kütüphane Yöneticinizle görüşünüz");
}

frmkasa::frmkasa(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmkasa"));
    setWindowTitle(QStringLiteral("Kasa"));
    // The first string of each entry is the key that toolAyarKaydet_ButtonClick compares and that
    // toolButtons is indexed with, so a key changed here must change there too.
    toolAyarKaydet = keyedToolBar({{"yazdir", "Yazdır [Ctrl+P]  ", "Kasa Bilgilerini Yazdırın"},
                {"excel", "[F7] Excel'e Gönder", ""},
                {"bosalt", "Kasa Hesabını Sıfırla[F10]", ""},
                {"kapat", "Kapat[ESC]          ", "Formu Kapatmak İçin Tıklatın"}},
                          toolButtons, this, [this](const QString& key) { toolAyarKaydet_ButtonClick(key); });
    const QString bigRed = QStringLiteral("color: #c00000; font-weight: bold; font-size: 14pt;");
    lblUser = new QLabel;
    // The user's label is data, so plain text keeps any markup in it from being rendered.
    lblUser->setTextFormat(Qt::PlainText);
    lblUser->setStyleSheet(bigRed);
    lblKasa = new QLabel;
    lblKasa->setStyleSheet(bigRed);
    DataGrid1 = new QTableWidget;
    layoutCashGrid(DataGrid1, 3660);
    lblActive = new QLabel(
        QStringLiteral("Son 20 günlük kayıtlar listelenmektedir. Detaylı Liste Almak için buraya tıklayınız"));
    lblActive->setStyleSheet(QStringLiteral("color: blue;"));
    lblActive->setCursor(Qt::PointingHandCursor);
    lblActive->installEventFilter(this);

    Kasasal = new QGroupBox(QStringLiteral("     Kasa Bilgileri"));
    auto* frame = new QVBoxLayout(Kasasal);
    frame->addWidget(DataGrid1);
    frame->addWidget(lblActive);
    auto* userRow = new QHBoxLayout;
    userRow->addWidget(new QLabel(QStringLiteral("Kullanıcı Adınız:")));
    userRow->addWidget(lblUser, 1);
    auto* totalRow = new QHBoxLayout;
    totalRow->addStretch(1);
    totalRow->addWidget(new QLabel(QStringLiteral("Toplam Kasa Tutarı")));
    totalRow->addWidget(lblKasa);
    auto* main = new QVBoxLayout(this);
    main->addWidget(toolAyarKaydet);
    main->addLayout(userRow);
    main->addWidget(Kasasal, 1);
    main->addLayout(totalRow);
    frameBar = new ExportProgressFrame;
    connect(frameBar->cmdBarBul1, &QPushButton::clicked, this, [this] { stopRequested = true; });
    main->addWidget(frameBar);
    resize(700, 480);
    installEventFilter(this);
    // Runs last because the layouts above give the widgets their parents, and findChildren sees
    // only widgets already under the dialog. A widget added later needs its own filter for the
    // shortcuts to work while it has the focus. lblActive gets the filter a second time, but Qt
    // keeps one installation per object.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

// Empties the grid and zeroes the amounts before the check of right 4, so a user without it sees a
// blank cash box and nothing of an earlier load. Right 8 only decides whether export and print are
// offered.
void frmkasa::Form_Load()
{
    m_loaded = true;
    lblUser->setText(currentUserLabel);
    toolButtons[QStringLiteral("excel")]->setVisible(hasPermission(8));
    toolButtons[QStringLiteral("yazdir")]->setVisible(hasPermission(8));
    DataGrid1->setRowCount(0);
    balance = resetAmount = Money();
    lblKasa->setText(balance.format());
    // The cash book is the cash permission's, whoever opened the window.
    if (!hasPermission(4)) {
        msgBox(kNoCashRight, MsgIcon::Exclamation);
        return;
    }
    listRecent();
    readBalance();
}

void frmkasa::showEvent(QShowEvent* e)
{
    // Show events also come when the window returns after hide(); the flag keeps those from
    // loading again.
    if (!m_loaded) Form_Load();
    QDialog::showEvent(e);
}

void frmkasa::done(int r)
{
    if (frameBar->isVisible()) return; // no closing while the export runs
    // Cleared only once closing is certain, so a close refused during an export leaves the loaded
    // state as it was.
    m_loaded = false;
    QDialog::done(r);
    windowServices().showMainWindow();
}

void frmkasa::listRecent()
{
    // Read once so that both ends of the range come from the same day: on 25 March the range
    // starts at 5 March.
    const QDate today = Clock::today();
    ResultSet rows = CashBook(*appDb()).entries(today.addDays(-20), today, true);
    fillCashGrid(DataGrid1, rows);
}

void frmkasa::readBalance()
{
    bool ok = false;
    balance = CashBook(*appDb()).balance(&ok);
    if (!ok) showErrorCode(QStringLiteral("KASA001"));
    // The amount that would bring the balance to zero: 125.50 in the box gives -125.50.
    resetAmount = -balance;
    lblKasa->setText(balance.format());
}

void frmkasa::toolAyarKaydet_ButtonClick(const QString& key)
{
    if (frameBar->isVisible()) return;
    if (key == QLatin1String("yazdir")) {
        // Hiding the button covers right 8 only, so both rights are tested again when the command
        // runs.
        if (hasPermission(8) && hasPermission(4))
            printPreview().showReport(
                cashReport(QStringLiteral("Kasa"), DataGrid1, QStringLiteral("Toplam Kasa Tutarı: ") + lblKasa->text()));
    } else if (key == QLatin1String("excel")) {
        if (hasPermission(8) && hasPermission(4)) ExcelYaz();
    } else if (key == QLatin1String("bosalt")) {
        resetBalance();
    } else if (key == QLatin1String("kapat")) {
        done(QDialog::Rejected);
    }
}

// Passes four gates in order: right 4, a typed password, its verification and a final Yes. Nothing
// is booked until all have passed. The right is tested here because the reset button stays visible
// without it.
void frmkasa::resetBalance()
{
    if (!hasPermission(4)) {
        msgBox(kNoCashRight, MsgIcon::Exclamation);
        return;
    }
    const std::optional<QString> typed =
        askPassword(QStringLiteral("Şifre Doğrulama"),
                    QStringLiteral("Kasa Hesabını Sıfırlamak için\nkullanıcı şifrenizi doğrulamanız gerekmektedir"), this);
    // No answer or an empty one ends the reset silently; only a password that was typed and is
    // wrong gets a message.
    if (!typed || typed->isEmpty()) return;
    // A wrong password refuses the reset; the program goes on (and keeps its backup at exit).
    if (!verifyCurrentUserPassword(*typed)) {
        msgBox(QStringLiteral("Hatalı şifre girdiniz. Kasa hesabı sıfırlanmadı."), MsgIcon::Exclamation, MsgButtons::Ok,
               QStringLiteral("Hata"));
        return;
    }
    if (msgBox(QStringLiteral("Sn ") + currentUserLabel +
                   QStringLiteral("\r\nİşleminiz Kasa Hareketlerinde Görüntülenecektir\r\nİşleminizi onaylıyormusunuz"),
               MsgIcon::Critical, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    if (CashBook(*appDb()).reset(currentUserLabel, Clock::today()) != DeskResult::Done) {
        showErrorCode(QStringLiteral("KASA002"));
        return;
    }
    // Grid and label still show the state before the reset, so both are read again, and only after
    // the booking succeeded.
    listRecent();
    readBalance();
}

void frmkasa::lblActive_Click()
{
    // hide() does not go through done, so m_loaded stays true and the later show() brings the
    // dialog back without another Form_Load.
    hide();
    windowServices().open(
        WindowRequest(QStringLiteral("frmKasaListe"), WindowMode::Modal).set(QStringLiteral("kasaGoster"), true));
    show();
}

void frmkasa::ExcelYaz()
{
    // Emptied first so that a run which writes no workbook cannot leave the name from an earlier
    // export behind.
    lastExport.clear();
    exportCashGrid(DataGrid1, {5, 15, 10, 25, 15, 55}, true, QStringLiteral("KasaExcel001"), *frameBar, stopRequested,
                   [this](bool on) { toolAyarKaydet->setEnabled(on); }, &lastExport);
}

// Returns true when the key is used up, which keeps it from the focused control; false lets it go
// on as ordinary input.
bool frmkasa::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (frameBar->isVisible()) { // while exporting only Esc acts: it stops the export
        if (key == Qt::Key_Escape) stopRequested = true;
        return true;
    }
    switch (key) {
    case Qt::Key_F1: showHelp(QStringLiteral("frmkasa")); return true;
    case Qt::Key_F10: toolAyarKaydet_ButtonClick(QStringLiteral("bosalt")); return true;
    case Qt::Key_Escape: done(QDialog::Rejected); return true;
    case Qt::Key_F7:
        // Form_Load hides this button without right 8, and the key then does nothing, though it
        // still counts as handled.
        if (toolButtons[QStringLiteral("excel")]->isVisible()) toolAyarKaydet_ButtonClick(QStringLiteral("excel"));
        return true;
    case Qt::Key_P:
        // Only Ctrl may be held, the keypad flag being ignored: a plain P or Ctrl+Shift+P is
        // passed on to the control.
        if ((modifiers & ~Qt::KeypadModifier) != Qt::ControlModifier) return false;
        if (toolButtons[QStringLiteral("yazdir")]->isVisible()) toolAyarKaydet_ButtonClick(QStringLiteral("yazdir"));
        return true;
    default: return false;
    }
}

// Sees the events of the dialog and its child widgets before they do, so the shortcuts work
// wherever the focus is. A release on lblActive opens the cash list and is still passed on, unlike
// a handled key.
bool frmkasa::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (Form_KeyDown(ke->key(), ke->modifiers())) return true;
    } else if (event->type() == QEvent::MouseButtonRelease && watched == lblActive) {
        lblActive_Click();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vk
