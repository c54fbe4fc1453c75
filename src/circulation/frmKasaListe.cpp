/*
 * Lists the cash entries of a chosen period and prints or exports that list. Choosing a kind
 * stores it in m_kind, has the shared filter work out its dates and queries at once; changing a
 * date or the tick only recomputes the period, and the list waits for the button, F5 or Enter.
 * Printing and export work from the rows already in the grid. Form_Load runs at the first show
 * after a close, because done() clears m_loaded. While the export's progress frame is visible, the
 * toolbar and closing do nothing.
 */
#include "circulation/frmKasaListe.h"
#include "circulation/CashBook.h"
#include "circulation/CashGrid.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "shared/Db.h"
#include "shared/ExcelExport.h"
#include "shared/LiveSettings.h"
#include "shared/Messages.h"
#include "shared/PrintPreview.h"
#include "shared/Session.h"
#include "shared/WindowServices.h"
#include "shared/zamanAyarla.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace vk {

namespace {
const QString kRange = QStringLiteral("Tarih Aralığındaki Kayıtlar");
}

frmKasaListe::frmKasaListe(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKasaListe"));
    toolform = keyedToolBar({{"yazdir", "Yazdır [Ctrl+P]", "Kasa Bilgilerini Yazdırın"},
                {"excel", "[F7] Excel' e Gönder", ""},
                {"kapat", "Kapat[ESC]", ""}},
                          toolButtons, this, [this](const QString& key) { toolform_ButtonClick(key); });

    // The shared period filter, with the cash list's two kinds more: the work period (5)
    // and all entries (6). Its own reactions are replaced by this window's mapping.
    period = new PeriodFilter;
    period->fraOlcut->setTitle(QStringLiteral("Hareketleri İncele"));
    QComboBox* combo = period->cmbsinirtur;
    // The item's index is used as the kind number throughout, so the order of the items must not
    // change.
    combo->setItemText(4, kRange);
    combo->setItemText(5, QStringLiteral("Bu Dönemki Kayıtları"));
    combo->addItem(QStringLiteral("Tüm Kayıtları"));
    // A null signal and slot match every connection whose receiver is the filter; those made to
    // this window are not touched.
    for (QObject* sender : std::initializer_list<QObject*>{combo, period->alt, period->ust, period->ay_yil, period->tektrh})
        disconnect(sender, nullptr, period, nullptr);
    // activated comes only from a user's choice, so the setCurrentIndex in cmbsinirtur_Click does
    // not call back here. In the same way clicked, used for the tick below, is not emitted by
    // setChecked.
    connect(combo, qOverload<int>(&QComboBox::activated), this, [this](int i) { cmbsinirtur_Click(i); });
    for (QDateEdit* d : {period->alt, period->ust, period->ay_yil})
        connect(d, &QDateEdit::dateChanged, this, [this] { zamanAyarla(m_kind); });
    connect(period->tektrh, &QCheckBox::clicked, this, [this](bool on) { tektrh_Click(on); });
    period->tektrh->setToolTip(QStringLiteral("Tarih aralığı belirtebilmeniz içi burayı işaretlemelisiniz"));

    btnGoster = new QPushButton(QStringLiteral("Listele [F5]"));
    btnGoster->setDefault(true);
    connect(btnGoster, &QPushButton::clicked, this, [this] { btnGoster_Click(); });
    DataGrid1 = new QTableWidget;
    layoutCashGrid(DataGrid1, 6480);
    lblBilgi = new QLabel;
    frameBar = new ExportProgressFrame;
    connect(frameBar->cmdBarBul1, &QPushButton::clicked, this, [this] { stopRequested = true; });

    auto* top = new QHBoxLayout;
    top->addWidget(period, 1);
    top->addWidget(btnGoster);
    auto* main = new QVBoxLayout(this);
    main->addWidget(toolform);
    main->addLayout(top);
    main->addWidget(DataGrid1, 1);
    main->addWidget(lblBilgi);
    main->addWidget(frameBar);
    resize(960, 560);
    installEventFilter(this);
    // findChildren sees only what the layouts above have already given a parent, so this stays
    // last. A widget added later would keep the keys it uses from Form_KeyDown.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void frmKasaListe::Form_Load()
{
    m_loaded = true;
    setWindowTitle(QStringLiteral("Velmora Kütüphane V.1 ") + QStringLiteral("[Kasa Listesi]"));
    const QDate today = Clock::today();
    period->setPickers(today, today);
    period->setMonthYear(today);
    period->tektrh->setChecked(true);
    period->tektrh->setEnabled(false);
    // An earlier opening may have left this item as "Bu Tarih" through tektrh_Click.
    period->cmbsinirtur->setItemText(4, kRange);
    toolButtons[QStringLiteral("yazdir")]->setVisible(hasPermission(8));
    toolButtons[QStringLiteral("excel")]->setVisible(hasPermission(8));
    DataGrid1->setRowCount(0);
    lblBilgi->clear();
    period->cmbsinirtur->setCurrentIndex(0);
    cmbsinirtur_Click(0);
}

void frmKasaListe::showEvent(QShowEvent* e)
{
    if (!m_loaded) Form_Load();
    QDialog::showEvent(e);
}

// QDialog also routes reject() and the title bar's close button through here, so the one test
// below holds the window open for them too.
void frmKasaListe::done(int r)
{
    if (frameBar->isVisible()) return; // no closing while the export runs
    m_loaded = false;
    QDialog::done(r);
    // From the cash box, the cash box shows itself again; otherwise the main window.
    if (!kasaGoster) windowServices().showMainWindow();
}

void frmKasaListe::zamanAyarla(int kind)
{
    // Stored before any picker is set: a dateChanged fired below comes back into this method with
    // m_kind.
    m_kind = kind;
    if (kind == 5) {
        // The work period of the settings, shown and fixed.
        period->setPickers(liveSettings().donemBaslangic, liveSettings().donemBitis);
        // The tick is forced on only while the work period is computed, then put back, so the
        // user's own choice outlives a visit to kind 5.
        const bool ticked = period->tektrh->isChecked();
        period->tektrh->setChecked(true);
        period->zamanAyarla(PeriodFilter::ThisPeriod);
        period->tektrh->setChecked(ticked);
        period->alt->setEnabled(false);
        period->ust->setEnabled(false);
        period->tektrh->hide();
    } else {
        // Only 6 is translated; 0 to 4 pass unchanged and must mean the same in the filter.
        period->zamanAyarla(kind == 6 ? PeriodFilter::All : kind);
    }
}

void frmKasaListe::cmbsinirtur_Click(int kind)
{
    period->cmbsinirtur->setCurrentIndex(kind);
    zamanAyarla(kind);
    btnGoster_Click();
}

// Ticked, kind 4 is a range with an editable end date; unticked, it is the single date. The period
// is recomputed but not listed.
void frmKasaListe::tektrh_Click(bool ticked)
{
    period->tektrh->setChecked(ticked);
    period->ust->setEnabled(ticked);
    period->cmbsinirtur->setItemText(4, ticked ? kRange : QStringLiteral("Bu Tarih"));
    zamanAyarla(4);
}

void frmKasaListe::btnGoster_Click()
{
    // Form_Load gets here too, so a user without this right sees the message on opening, over an
    // empty grid.
    if (!hasPermission(4)) {
        msgBox(QStringLiteral("Kasa işlemleri yetkiniz bulunmamaktadır. Lütfen Kütüphane Yöneticinizle görüşünüz"),
               MsgIcon::Exclamation);
        return;
    }
    const bool all = m_kind == 6;
    // Kind 6 passes null dates, so the period the filter last computed does not limit the list.
    ResultSet rows = CashBook(*appDb()).entries(all ? QDate() : period->periodStart, all ? QDate() : period->periodEnd, false);
    // Returning before the grid is touched leaves the earlier rows and count on screen.
    if (!rows.isOpen()) {
        showErrorCode(QStringLiteral("KASA003"));
        return;
    }
    fillCashGrid(DataGrid1, rows);
    lblBilgi->setText(QStringLiteral("Toplam ") + QString::number(rows.count()) + QStringLiteral(" adet kayıt listelendi"));
}

void frmKasaListe::toolform_ButtonClick(const QString& key)
{
    if (frameBar->isVisible()) return;
    if (key == QLatin1String("excel")) {
        // The buttons are hidden by right 8 alone, so right 4 has to be tested here, as for
        // printing.
        if (hasPermission(8) && hasPermission(4)) ExcelYaz();
        return;
    }
    if (key == QLatin1String("yazdir")) {
        if (hasPermission(8) && hasPermission(4)) printPreview().showReport(cashReport(QStringLiteral("Kasa2"), DataGrid1, lblBilgi->text()));
    } else if (key == QLatin1String("kapat")) {
        done(QDialog::Rejected);
    }
}

void frmKasaListe::ExcelYaz()
{
    // Cleared first so that the name of an earlier workbook does not pass for this run's result.
    lastExport.clear();
    exportCashGrid(DataGrid1, {8, 12, 10, 25, 15, 55}, false, QStringLiteral("KasaExcel002"), *frameBar, stopRequested,
                   [this](bool on) {
                       toolform->setEnabled(on);
                       btnGoster->setEnabled(on);
                   },
                   &lastExport);
}

// True means the key is used up and does not reach the control that has the focus.
bool frmKasaListe::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (frameBar->isVisible()) { // while exporting only Esc acts: it stops the export
        if (key == Qt::Key_Escape) stopRequested = true;
        return true;
    }
    switch (key) {
    case Qt::Key_F1: showHelp(QStringLiteral("frmKasaListe")); return true;
    case Qt::Key_F5:
    case Qt::Key_Return:
    case Qt::Key_Enter: btnGoster_Click(); return true;
    case Qt::Key_F7:
        // With the button hidden, F7 is still used up but does nothing.
        if (toolButtons[QStringLiteral("excel")]->isVisible()) toolform_ButtonClick(QStringLiteral("excel"));
        return true;
    case Qt::Key_Escape: toolform_ButtonClick(QStringLiteral("kapat")); return true;
    case Qt::Key_P:
        // The keypad flag is ignored, but Ctrl+Shift+P is not Ctrl+P, and a plain P goes on to the
        // control.
        if ((modifiers & ~Qt::KeypadModifier) != Qt::ControlModifier) return false;
        if (toolButtons[QStringLiteral("yazdir")]->isVisible()) toolform_ButtonClick(QStringLiteral("yazdir"));
        return true;
    default: return false;
    }
}

bool frmKasaListe::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // A key the control ignores passes again through its parents' filters; returning true at
        // the first one makes a shortcut act once.
        if (Form_KeyDown(ke->key(), ke->modifiers())) return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vk
