/*
 * Lists the backup archives found in the known folders and restores the chosen one while the
 * dialog is open. Form_Load() gathers them through archiveFolders() and addArchive() and sorts
 * them; the full path of each travels in the user role of its File column. cmdGeri_Click() checks
 * the archive, asks for consent, and runs the restore with its progress shown in the dialog.
 * m_busy blocks the key shortcuts and closing meanwhile, and m_restored records success before the
 * dialog is accepted.
 */
#include "backup/frmGeriYukle.h"
#include "backup/BackupEngine.h"
#include "backup/ProgressWindow.h"
#include "backup/frmYedek.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "shared/Stores.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace vk {

namespace {
const QString kTitle = QStringLiteral("Yedekten Geri Yükleme");
// The values are column indexes and must keep the order of the header labels set in the
// constructor.
enum Column { File, Date, Description, Folder };

// The folders whose archives are offered: the configured backup folder with its
// dated folders, the default "Yedekler", the program folder with its maintenance folders,
// and the folders a restore made for the data it kept.
QStringList archiveFolders()
{
    QStringList roots;
    const QString configured =
        regReadString(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("Path")).trimmed();
    if (!configured.isEmpty()) roots << QDir::cleanPath(configured);
    roots << QDir::cleanPath(QDir(Paths::appRoot()).filePath(QStringLiteral("Yedekler"))) << QDir::cleanPath(Paths::appRoot());
    QStringList folders;
    for (const QString& root : roots) {
        // A configured folder may be gone or lie on a drive that is not connected; such a root is
        // passed over and the others are still searched.
        if (!QFileInfo(root).isDir()) continue;
        folders << root;
        // The search goes one level down: archives are taken from the root and from direct
        // subfolders with these names, not from folders deeper inside.
        const QStringList subs = QDir(root).entryList(
            {QStringLiteral("Velmora Kütüphane Yedek*"), QStringLiteral("Velmora Kütüphane Bakım Öncesi Yedek_*"),
             QStringLiteral("Geri Yükleme Öncesi *")},
            QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& sub : subs) folders << QDir(root).filePath(sub);
    }
    // The configured folder may be one of the two fixed roots, which would list its archives
    // twice. The comparison is by text, which is why the roots went through cleanPath: "/a/b/" and
    // "/a/b" both become "/a/b". The first occurrence stays, so the order of the roots is kept.
    folders.removeDuplicates();
    return folders;
}
} // namespace

frmGeriYukle::frmGeriYukle(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(kTitle);
    auto* outer = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("Geri yüklemek istediğiniz yedeği seçiniz. Listede olmayan bir yedek için "
                                            "[F3] ile dosyayı kendiniz seçebilirsiniz."),
                             this);
    intro->setWordWrap(true);
    outer->addWidget(intro);
    lstYedek = new QTreeWidget(this);
    lstYedek->setHeaderLabels({QStringLiteral("Yedek"), QStringLiteral("Yedeklenme Tarihi"), QStringLiteral("Açıklama"),
                               QStringLiteral("Klasör")});
    lstYedek->setRootIsDecorated(false);
    lstYedek->setAllColumnsShowFocus(true);
    lstYedek->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(lstYedek, &QTreeWidget::currentItemChanged, this, [this] { showSelected(); });
    // Enter or a double click on a row starts the restore just as F10 does; the question in
    // cmdGeri_Click() still comes first.
    connect(lstYedek, &QTreeWidget::itemActivated, this, [this] { cmdGeri_Click(); });
    outer->addWidget(lstYedek, 1);
    lblBilgi = new QLabel(this);
    lblBilgi->setWordWrap(true);
    lblBilgi->setTextFormat(Qt::PlainText);
    outer->addWidget(lblBilgi);
    pbar = new QProgressBar(this);
    pbar->setRange(0, 100);
    pbar->hide();
    outer->addWidget(pbar);
    auto* buttons = new QHBoxLayout;
    cmdDosya = new QPushButton(QStringLiteral("[F3] Başka Bir Yedek Seç"), this);
    cmdGeri = new QPushButton(QStringLiteral("[F10] Geri Yükle"), this);
    cmdIptal = new QPushButton(QStringLiteral("[ESC] Vazgeç"), this);
    buttons->addWidget(cmdDosya);
    buttons->addStretch(1);
    buttons->addWidget(cmdGeri);
    buttons->addWidget(cmdIptal);
    outer->addLayout(buttons);
    connect(cmdDosya, &QPushButton::clicked, this, [this] { cmdDosya_Click(); });
    connect(cmdGeri, &QPushButton::clicked, this, [this] { cmdGeri_Click(); });
    connect(cmdIptal, &QPushButton::clicked, this, [this] { reject(); });
    // Installed after all widgets have been made, so that F3, F10 and Esc work from the list and
    // the buttons alike.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
    resize(760, 420);
}

void frmGeriYukle::Form_Load()
{
    m_restored = false;
    m_busy = false;
    pbar->hide();
    lstYedek->clear();
    for (const QString& folder : archiveFolders()) {
        for (const QString& f : QDir(folder).entryList({QStringLiteral("*.zip")}, QDir::Files))
            addArchive(QDir(folder).filePath(f), false);
    }
    // Newest first; archives of a damaged database last, so Enter never takes one.
    QList<QTreeWidgetItem*> items = lstYedek->invisibleRootItem()->takeChildren();
    // An archive counts as damaged by its description text, so that text must stay equal to the
    // one the backup engine defines.
    const auto damaged = [](const QTreeWidgetItem* i) {
        return i->text(Description) == QString::fromUtf8(BackupEngine::damagedDescription);
    };
    // Damage is compared before the date: a damaged archive of 5 May comes after a sound one of 1
    // May. The strict > keeps the order valid for equal dates, and the stable sort then leaves
    // those in the order the folders were searched.
    std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        if (damaged(a) != damaged(b)) return damaged(b);
        return a->data(Date, Qt::UserRole).toDateTime() > b->data(Date, Qt::UserRole).toDateTime();
    });
    lstYedek->addTopLevelItems(items);
    // Selecting the first row also fills lblBilgi, through currentItemChanged and showSelected().
    if (lstYedek->topLevelItemCount() > 0) lstYedek->setCurrentItem(lstYedek->topLevelItem(0));
    else lblBilgi->setText(QStringLiteral("Yedek klasörlerinde yedek bulunamadı. [F3] ile bir yedek dosyası seçiniz."));
    lstYedek->setFocus();
}

void frmGeriYukle::addArchive(const QString& path, bool select)
{
    const QFileInfo fi(path);
    // completeBaseName cuts at the last dot only, so "Yedek 01.02.2024.zip" gives the section
    // "Yedek 01.02.2024", where baseName would stop at "Yedek 01".
    const QString section = fi.completeBaseName().trimmed();
    const QDateTime when =
        QDateTime::fromString(BackupEngine::readIndex(fi.absolutePath(), section, QStringLiteral("Tarih")).trimmed(),
                              QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    QString description = BackupEngine::readIndex(fi.absolutePath(), section, QStringLiteral("Description"));
    // An index entry that is missing or does not parse as a date makes the whole entry count as
    // unknown: the description is replaced and the file's modification time stands in for the
    // backup date.
    if (!when.isValid()) description = QStringLiteral("Dosya bilgisine ulaşılamadı");
    const QDateTime shownDate = when.isValid() ? when : fi.lastModified();
    auto* item = new QTreeWidgetItem(lstYedek);
    item->setText(File, fi.fileName());
    item->setData(Date, Qt::DisplayRole, shownDate.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    // The date is kept a second time as a QDateTime for sorting. As text, "31.12.2023" would rank
    // above "02.01.2024".
    item->setData(Date, Qt::UserRole, shownDate);
    item->setText(Description, description);
    item->setText(Folder, QDir::toNativeSeparators(fi.absolutePath()));
    item->setData(File, Qt::UserRole, fi.absoluteFilePath());
    // Selecting comes last because it runs showSelected() at once, which reads the texts set
    // above.
    if (select) lstYedek->setCurrentItem(item);
}

void frmGeriYukle::showSelected()
{
    const QTreeWidgetItem* item = lstYedek->currentItem();
    // The list has no current item while it is empty or being cleared; the label then keeps its
    // text.
    if (!item) return;
    lblBilgi->setText(item->text(File) + QStringLiteral("  —  ") + item->text(Date) + QStringLiteral("  —  ") +
                      item->text(Description));
}

void frmGeriYukle::cmdDosya_Click()
{
    // F3 calls this directly, so the disabled button alone would not stop it during a restore.
    if (m_busy) return;
    FileRequest request;
    request.kind = FileRequest::Open;
    request.title = kTitle;
    request.directory = BackupEngine::keptDataFolder();
    request.filter = QStringLiteral("Yedek dosyaları (*.zip)");
    const QString path = dialogs().file(request, this);
    if (path.isEmpty()) return;
    for (int i = 0; i < lstYedek->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lstYedek->topLevelItem(i);
        // QFileInfo compares the file locations rather than the spelling of the paths, so an
        // archive already in the list is selected instead of being added a second time.
        if (QFileInfo(item->data(File, Qt::UserRole).toString()) == QFileInfo(path)) {
            lstYedek->setCurrentItem(item);
            return;
        }
    }
    addArchive(path, true);
}

void frmGeriYukle::cmdGeri_Click()
{
    if (m_busy) return;
    const QTreeWidgetItem* item = lstYedek->currentItem();
    if (!item) {
        msgBox(QStringLiteral("Lütfen Geri Yüklemek için dosya seçiniz"), MsgIcon::Critical, MsgButtons::Ok, kTitle, 0, this);
        return;
    }
    const QFileInfo archive(item->data(File, Qt::UserRole).toString());
    QString why;
    // The archive is checked before the question, so one that cannot be used is turned down while
    // the current data is still untouched.
    if (!checkArchiveWithProgress(archive.absoluteFilePath(), &why, this)) {
        msgBox(why + BackupEngine::othersArchiveAdvice(archive.absoluteFilePath()) + QStringLiteral("\r\nGeri yükleme yapılmadı."), MsgIcon::Critical, MsgButtons::Ok, kTitle, 0, this);
        return;
    }
    // The name is made once and used both in the question and for the restore. Asking the clock
    // again later could keep the data under another name than the one the user was told.
    const QString keepAs = BackupEngine::keptDataName(Clock::now());
    const bool hasData = QFileInfo::exists(Paths::databaseFile());
    if (msgBox(QStringLiteral("Seçtiğiniz yedek geri yüklenecek:\r\n") + archive.fileName() + QStringLiteral(" (") +
                   item->text(Date) + QStringLiteral(", ") + item->text(Description) + QLatin1Char(')') +
                   (hasData ? keptDataNotice(keepAs) : QString()) +
                   QStringLiteral("\r\n\r\nDevam etmek istiyormusunuz?"),
               MsgIcon::Question, MsgButtons::YesNo, kTitle, 1, this) != MsgResult::Yes)
        return;

    // Set before events are processed below, so that reject() and the key shortcuts already find
    // the dialog busy.
    m_busy = true;
    for (QPushButton* b : {cmdDosya, cmdGeri, cmdIptal}) b->setEnabled(false);
    lstYedek->setEnabled(false);
    pbar->setValue(0);
    pbar->show();
    lblBilgi->setText(QStringLiteral("Geri Yükleme Yapılırken Lütfen Bekleyiniz."));
    // Paints the new label and the bar before the long call, while clicks and keys stay out.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    RestoreOutcome r;
    {
        // The inner block ends the route as soon as the restore returns, before the bar is reset
        // and a message box opens.
        const ProgressRoute route([this](const QString& step, int percent) {
            lblBilgi->setText(QStringLiteral("Geri Yükleme Yapılırken Lütfen Bekleyiniz. ") + step);
            // A negative percentage gives the range 0 to 0, which Qt shows as a busy indicator;
            // setValue is skipped then.
            pbar->setRange(0, percent < 0 ? 0 : 100);
            if (percent >= 0) pbar->setValue(percent);
        });
        r = BackupEngine::restoreBackup(archive.absolutePath(), archive.fileName(), -1, QString(), keepAs);
    }
    // The last step may have left the busy range, which would otherwise still be there at the next
    // attempt.
    pbar->setRange(0, 100);
    m_busy = false;
    pbar->hide();
    for (QPushButton* b : {cmdDosya, cmdGeri, cmdIptal}) b->setEnabled(true);
    lstYedek->setEnabled(true);
    // After a failure the dialog stays open with its list and buttons enabled again, so another
    // archive can be tried.
    if (!r.restored) {
        lblBilgi->setText(QStringLiteral("Geri Yükleme Yapılamadı."));
        msgBox(QStringLiteral("Geri yükleme yapılamadı.\r\n") + r.message, MsgIcon::Critical, MsgButtons::Ok, kTitle, 0, this);
        return;
    }
    m_restored = true;
    msgBox(QStringLiteral("Geri Yükleme Tamamlandı.") +
               (r.kept.isEmpty() ? QString()
                                 : QStringLiteral("\r\nÖnceki verileriniz şu adla saklandı:\r\n") +
                                       QDir::toNativeSeparators(r.kept)) +
               QStringLiteral("\r\nProgram geri yüklenen verilerle açılacak."),
           MsgIcon::Information, MsgButtons::Ok, kTitle, 0, this);
    accept();
}

void frmGeriYukle::reject()
{
    // Esc, the cancel button and the close box all end here, so this one test keeps the window
    // open while data is being replaced.
    if (!m_busy) QDialog::reject();
}

bool frmGeriYukle::handleKey(int key)
{
    // A listed key is reported as used even when the method returns at once because of m_busy, so
    // the focused widget does not get it either.
    switch (key) {
    case Qt::Key_F3: cmdDosya_Click(); return true;
    case Qt::Key_F10: cmdGeri_Click(); return true;
    case Qt::Key_Escape: reject(); return true;
    default: return false;
    }
}

bool frmGeriYukle::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)->key())) return true;
    return QDialog::eventFilter(watched, event);
}

void frmGeriYukle::keyPressEvent(QKeyEvent* event)
{
    // Receives the keys when the dialog itself has the focus, which the filter on its children
    // does not see.
    if (handleKey(event->key())) return;
    QDialog::keyPressEvent(event);
}

} // namespace vk
