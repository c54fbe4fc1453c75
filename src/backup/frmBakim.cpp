/*
 * Runs the maintenance dialog, in which one button press checks access to the database, backs it
 * up and then compacts it. Command1_Click() drives the steps in that order, and refused() ends the
 * run when a health check rules maintenance out. What the backup's check found travels in
 * m_checked to CompactDB(), which hands it to the compaction once. The enabled state of the two
 * buttons doubles as the busy flag: Command1 guards against a second run, btniptal against closing
 * the window.
 */
#include "backup/frmBakim.h"
#include "backup/BackupEngine.h"
#include "backup/Compaction.h"
#include "backup/ProgressWindow.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "shared/Messages.h"
#include "shared/Stores.h"
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace vk {

frmBakim::frmBakim(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Veritabanı Bakım ve Onarımı"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* outer = new QVBoxLayout(this);
    Label1[0] = new QLabel(QStringLiteral("Veritabanı Bakım ve Onarımı programınızın performansı için gerekli bir işlemdir. "
                                          "Belli periyotlarla bu işlemi yapmanız gerekmektedir."),
                           this);
    Label1[1] = new QLabel(QStringLiteral(" Bu işlem sırasında önce verileriniz yedeklenir, daha sonra bakım ve onarım "
                                          "işlemi gerçekleştirilir."),
                           this);
    for (QLabel* l : Label1) {
        l->setWordWrap(true);
        outer->addWidget(l);
    }
    // The bar and label are passed as references to pointers, so each call fills the members named
    // by the caller as well as the layout.
    auto frame = [&](int i, const QString& title, QProgressBar*& bar, QLabel*& text, const QString& initial) {
        Frame1[size_t(i)] = new QGroupBox(title, this);
        auto* l = new QVBoxLayout(Frame1[size_t(i)]);
        bar = new QProgressBar(Frame1[size_t(i)]);
        bar->setRange(0, 100);
        text = new QLabel(initial, Frame1[size_t(i)]);
        text->setWordWrap(true);
        l->addWidget(bar);
        l->addWidget(text);
        outer->addWidget(Frame1[size_t(i)]);
    };
    frame(0, QStringLiteral("Yedekleme"), pbarYedek, lblYedekBilgi, QStringLiteral("Yedekleme Bilgisi"));
    frame(1, QStringLiteral("Veritabanı Bakım ve Onarımı"), pbarBakim, lblBakimBilgi,
          QStringLiteral("Bakım ve Onarım  Bilgisi"));
    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("[F10] Başla"), this);
    btniptal = new QPushButton(QStringLiteral("[ESC] Kapat"), this);
    btniptal->setToolTip(QStringLiteral("Formu kapatmak için tıklayın"));
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(btniptal);
    outer->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(btniptal, &QPushButton::clicked, this, [this] { btniptal_Click(); });
    // The filter lets F1, F10 and Esc work whichever child has the focus. It reaches only the
    // widgets that exist by now, so a widget created after this loop would miss it.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
    resize(520, 340);
}

void frmBakim::Form_Load()
{
    pbarYedek->setValue(0);
    pbarBakim->setValue(0);
}

// Fills the bar for show once the work is over. processEvents() lets clicks and keys in at each
// step, so the disabled buttons are what keep a second run from starting in the middle of it.
void frmBakim::stepBar(QProgressBar* bar)
{
    for (int i = 1; i <= 100; ++i) {
        bar->setValue(i);
        QCoreApplication::processEvents();
    }
}

void frmBakim::Command1_Click()
{
    // F10 arrives through handleKey() without regard to the button's state, so the state is tested
    // here.
    if (!Command1->isEnabled()) return;
    btniptal->setEnabled(false);
    Command1->setEnabled(false);
    // Each return from here on has to call this first; otherwise both buttons stay disabled and
    // neither Esc nor the close box can end the dialog.
    auto finish = [this] {
        Command1->setEnabled(true);
        btniptal->setEnabled(true);
    };

    // The program is the librarian's only check of this file, and it reads the file
    // through once: the backup checks its page-for-page copy while packing it, and the
    // compaction goes by what that check found. A file another program holds is not
    // called damaged; damaged indexes are rebuilt by the compaction; only damaged table
    // data is reported with the way back, and then nothing is backed up or compacted.
    m_checked.reset();
    lblBakimBilgi->setText(QStringLiteral("Veritabanı denetleniyor. Lütfen Bekleyiniz."));
    QCoreApplication::processEvents();
    // The bars follow the work; the window stays painted and takes no input meanwhile.
    QProgressBar* bar = pbarBakim;
    // The callback captures bar by reference, so assigning bar later sends the reports to the
    // other progress bar without a new route. The route lives until the function returns and so
    // spans the access check, the backup and the compaction.
    const ProgressRoute route([this, &bar](const QString& step, int percent) {
        if (percent < 0) {
            // A range of 0 to 0 turns a QProgressBar into a busy indicator, used for steps that
            // report a negative percentage. The next real percentage brings the range back to 100.
            bar->setRange(0, 0);
        } else {
            bar->setRange(0, 100);
            bar->setValue(percent);
        }
        // Qt replaces %p with the current percentage when it draws the text.
        bar->setFormat(step + QStringLiteral(" %p%"));
    });
    if (refused(Compaction::checkAccess(Paths::databaseFile()))) {
        finish();
        return;
    }
    lblBakimBilgi->setText(QStringLiteral("Bakım ve Onarım  Bilgisi"));

    lblYedekBilgi->setText(QStringLiteral("Veritabanınız yedekleniyor.Lütfen Bekleyiniz ve işlem tamamlanana kadar "
                                          "Bilgisayarınızı kapatmayınız"));
    QCoreApplication::processEvents();
    bar = pbarYedek;
    const BackupOutcome backup =
        BackupEngine::runBackup(QString(), true, QString(), true, DamagedData::LeaveToCaller);
    // The last report may have left the busy range of 0 to 0, in which the values set by stepBar()
    // would not show as progress.
    pbarYedek->setRange(0, 100);
    // Without a check by the backup m_checked stays empty, and CompactDB() passes a null pointer
    // to the compaction.
    if (backup.checked) {
        if (refused(backup.check)) {
            lblYedekBilgi->setText(QStringLiteral("Veritabanınız hasarlı olduğu için yedeklenmedi."));
            finish();
            return;
        }
        m_checked = backup.check;
        if (backup.check.health == Compaction::Health::IndexDamaged)
            lblBakimBilgi->setText(QStringLiteral("Veritabanında hasarlı dizinler bulundu; bakım sırasında yeniden oluşturulacak."));
    }
    stepBar(pbarYedek);
    if (backup.made) {
        // The date is stored as a count of days from 30 December 1899, so 1 January 2024 becomes
        // 45292. It is written only after a backup was made; a failed one leaves the earlier value
        // in place.
        regWriteDword(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("Day"),
                      qint32(QDate(1899, 12, 30).daysTo(Clock::today())));
        lblYedekBilgi->setText(QStringLiteral("Dosyalarınız ") + backup.folder +
                               QStringLiteral(" klasörüne başarıyla yedeklendi"));
    } else {
        lblYedekBilgi->setText(QStringLiteral("Dosyalarınız belirlenemeyen bir problem nedeniyle yedeklenemedi"));
        // A failed backup does not end the run by itself: Yes goes on to the compaction without a
        // backup, and any other answer stops here and drops the check result.
        if (msgBox(QStringLiteral("Dosyalarınız belirlenemeyen bir problem nedeniyle yedeklenemedi.\r\n"
                                  "Ancak isterseniz bakım işlemine devam edebilir veya bakım işlemini başlamadan elle "
                                  "yedekleme yapabilirsiniz\r\n"
                                  "Bakım ve Onarım işlemine şimdi devam etmek istiyormusunuz"),
                   MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Bakım ve Onarım"), 0, this) != MsgResult::Yes) {
            m_checked.reset();
            finish();
            return;
        }
    }
    lblBakimBilgi->setText(QStringLiteral("Veritabanına Bakım ve Onarım Uygulanıyor. Lütfen Bekleyiniz."));
    QCoreApplication::processEvents();
    bar = pbarBakim;
    CompactDB(QStringLiteral("vivovorizuviriru.db"));
    finish();
}

bool frmBakim::refused(const Compaction::HealthCheck& check)
{
    // Damaged indexes pass as well as a sound database, because the compaction rebuilds them. Any
    // other state is reported and makes the caller stop.
    if (check.health == Compaction::Health::Sound || check.health == Compaction::Health::IndexDamaged) return false;
    lblBakimBilgi->setText(check.health == Compaction::Health::InUse
                               ? QStringLiteral("Veritabanı başka bir program tarafından kullanılıyor; bakım ve onarım yapılmadı.")
                               : QStringLiteral("Veritabanı hasarlı; bakım ve onarım yapılmadı."));
    msgBox(Compaction::healthMessage(check), MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Bakım ve Onarım"), 0, this);
    return true;
}

void frmBakim::CompactDB(const QString& DBName)
{
    // What the backup's check found is used once; a compaction without it checks first.
    const std::optional<Compaction::HealthCheck> checked = std::exchange(m_checked, std::nullopt);
    // The pointer leads into the local optional, which outlives the call. m_checked is already
    // empty by then, so a second compaction cannot go by an outdated check.
    const CompactionOutcome out = Compaction::compactDatabase(DBName, checked ? &*checked : nullptr);
    pbarBakim->setRange(0, 100);
    stepBar(pbarBakim);
    if (out.compacted) {
        lblBakimBilgi->setText(QStringLiteral("Veritabanına Bakım ve Onarımı tamamlandı.") +
                               (out.repaired ? QStringLiteral("\nHasarlı dizinler yeniden oluşturuldu.") : QString()));
        return;
    }
    lblBakimBilgi->setText(QStringLiteral("Bakım ve onarım yapılamadı; veritabanınız olduğu gibi bırakıldı."));
    msgBox(out.message, MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Bakım ve Onarım"), 0, this);
}

void frmBakim::btniptal_Click()
{
    // Esc comes here through handleKey() even during a run, when the button is disabled and the
    // key must do nothing.
    if (btniptal->isEnabled()) accept();
}

void frmBakim::reject()
{
    // The close box and Esc end the start only when no run is going on.
    if (btniptal->isEnabled()) QDialog::reject();
}

bool frmBakim::handleKey(int key)
{
    // True means the key is used up, even if the method called returned at once because a run is
    // going on. Other keys, such as Enter or Tab, keep their usual meaning in the dialog.
    switch (key) {
    case Qt::Key_F1: showHelp(QStringLiteral("frmBakim")); return true;
    case Qt::Key_F10: Command1_Click(); return true;
    case Qt::Key_Escape: btniptal_Click(); return true;
    default: return false;
    }
}

bool frmBakim::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true stops the event before the child sees it, so it does not travel on to
    // keyPressEvent() and act twice.
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)->key())) return true;
    return QDialog::eventFilter(watched, event);
}

void frmBakim::keyPressEvent(QKeyEvent* event)
{
    // Covers keys that reach the dialog itself, since the filter is installed on its children
    // only.
    if (handleKey(event->key())) return;
    QDialog::keyPressEvent(event);
}

} // namespace vk
