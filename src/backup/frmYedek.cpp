/*
 * Lets the user set up, run and undo backups of the library data from one dialog. Form_Load fills
 * the window from the per-user registry settings, and folder changes go through Dir1_Change, which
 * sets m_folder and rebuilds the lists. Backups run at once in this process. A restore takes two
 * runs of the program: geriYukle checks the archive, leaves a RestoreRequest and restarts, and
 * restoreNow carries the request out when Form_Load finds dbgeriyukle set. The flags m_loading,
 * m_recording and m_backingUp keep handlers from reacting to changes the code makes itself, or to
 * input during a backup.
 */
#include "backup/frmYedek.h"
#include "backup/Archive.h"
#include "backup/BackupEngine.h"
#include "backup/ProgressWindow.h"
#include "backup/RestoreRequest.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "shared/Messages.h"
#include "shared/Stores.h"
#include "shared/TextRules.h"
#include "shared/ToolIcons.h"
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStorageInfo>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace vk {

namespace {

const QString kDefaultName = QString::fromLatin1(BackupEngine::defaultFileName);
// Shown as the first row of Dir1 below a root; the activation handler recognises the row by this
// text.
const QString kParent = QStringLiteral("..");

// The helpers below all read and write under this one key of the current user, so each Windows
// login has its own backup settings.
QString key() { return BackupEngine::backupSettingsKey(); }
QString readString(const char* name) { return regReadString(RegRoot::CurrentUser, key(), QString::fromLatin1(name)); }
void writeString(const char* name, const QString& v) { regWriteString(RegRoot::CurrentUser, key(), QString::fromLatin1(name), v); }
qint32 readDword(const char* name) { return regReadDword(RegRoot::CurrentUser, key(), QString::fromLatin1(name)); }
void writeDword(const char* name, qint32 v) { regWriteDword(RegRoot::CurrentUser, key(), QString::fromLatin1(name), v); }

// Whole days since 30 December 1899, as the schedule keeps its dates.
qint32 dateSerial(const QDate& d) { return qint32(QDate(1899, 12, 30).daysTo(d)); }
// Inverse of dateSerial: 36526 gives 1 January 2000, and 0 gives 30 December 1899 itself.
QDate fromSerial(qint32 serial) { return QDate(1899, 12, 30).addDays(serial); }

QString programFolder() { return QDir::cleanPath(Paths::appRoot()).trimmed(); }

} // namespace

// Starts with an empty line because the callers append it straight to their question. The name
// passed in must be the one the restore will use, since the user is promised to find the old data
// under it.
QString keptDataNotice(const QString& keepAs)
{
    return QStringLiteral("\r\n\r\nMevcut verileriniz silinmeyecek: ") +
           QDir::toNativeSeparators(BackupEngine::keptDataFolder()) + QStringLiteral(" klasöründe \"") + keepAs +
           QStringLiteral("\" adıyla saklanacak.");
}

// Only builds and wires the controls. Form_Load has to follow, because m_folder, the lists and the
// history stay empty until then.
frmYedek::frmYedek(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Veri Yedekleme"));
    auto* outer = new QVBoxLayout(this);

    bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The key is both the action's object name and the text bar_ButtonClick dispatches on. The
    // inner lambda copies it, since it outlives the constructor.
    auto addKey = [&](const QString& caption, const QString& k, ToolIcon icon) {
        QAction* a = bar->addAction(caption);
        setToolIcon(a, icon);
        a->setObjectName(k);
        connect(a, &QAction::triggered, this, [this, k] { bar_ButtonClick(k); });
        return a;
    };
    barKaydet = addKey(QStringLiteral("Ayarları Kaydet [F2]"), QStringLiteral("kaydet"), ToolIcon::Save);
    barYedekle = addKey(QStringLiteral("Şimdi Yedekle [F3]"), QStringLiteral("yedekle"), ToolIcon::Backup);
    barGeri = addKey(QStringLiteral("Geri Yükle [F5]"), QStringLiteral("geri"), ToolIcon::Restore);
    barYeni = addKey(QStringLiteral("Yeni Klasör [F7]"), QStringLiteral("yeni"), ToolIcon::NewFolder);
    barKapat = addKey(QStringLiteral("Kapat[ESC]"), QStringLiteral("kapat"), ToolIcon::Close);
    keepToolKeysWhole(bar);
    outer->addWidget(bar);

    auto* body = new QWidget(this);
    auto* form = new QVBoxLayout(body);
    form->setContentsMargins(0, 0, 0, 0);
    form->addWidget(new QLabel(QStringLiteral("Yedeklemenin Yapılacağı Yer"), body));
    pathbox = new QLineEdit(body);
    pathbox->setReadOnly(true);
    form->addWidget(pathbox);
    form->addWidget(new QLabel(QStringLiteral("Yedek Dosya Adı"), body));
    txtFileName = new QLineEdit(body);
    txtFileName->setMaxLength(50);
    form->addWidget(txtFileName);
    form->addWidget(new QLabel(
        QStringLiteral("Özel Karakterler Kullanmayınız (*,#,$,? . % & gibi) Maksimim 50 karakter"), body));

    auto* driveRow = new QHBoxLayout;
    Drive1 = new QComboBox(body);
    // Root paths are stored as Qt spells them, because refreshLists later looks up the current
    // volume by exactly this text.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid()) Drive1->addItem(volume.rootPath());
    // The activated signal comes only from the user's choice. refreshLists can therefore move the
    // combo box with setCurrentIndex without starting another folder change.
    connect(Drive1, qOverload<int>(&QComboBox::activated), this, [this](int i) { Drive1_Change(i); });
    driveRow->addWidget(Drive1, 1);
    Toolbar1 = new QToolBar(body);
    btnGeriHistory = Toolbar1->addAction(QStringLiteral("<"));
    btnGeriHistory->setObjectName(QStringLiteral("geri"));
    btnIleri = Toolbar1->addAction(QStringLiteral(">"));
    btnIleri->setObjectName(QStringLiteral("ileri"));
    connect(btnGeriHistory, &QAction::triggered, this, [this] { Toolbar1_ButtonClick(QStringLiteral("geri")); });
    connect(btnIleri, &QAction::triggered, this, [this] { Toolbar1_ButtonClick(QStringLiteral("ileri")); });
    driveRow->addWidget(Toolbar1);
    form->addLayout(driveRow);
    Dir1 = new QListWidget(body);
    // Activating the parent row takes the path without its last part, so C:/Yedek/Mart leads to
    // C:/Yedek; another row is joined to m_folder.
    connect(Dir1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const QString name = item->text();
        Dir1_Change(name == kParent ? QFileInfo(m_folder).absolutePath() : QDir(m_folder).filePath(name));
    });
    form->addWidget(Dir1, 1);

    SSTab1 = new QTabWidget(body);
    auto* tabBackup = new QWidget(SSTab1);
    auto* tb = new QVBoxLayout(tabBackup);
    auto* options = new QGroupBox(QStringLiteral("Yedekleme Seçenekleri "), tabBackup);
    auto* ol = new QVBoxLayout(options);
    yedscnk[0] = new QRadioButton(QStringLiteral("Programı Her Kapattığımda Otomatik Yedekle"), options);
    ol->addWidget(yedscnk[0]);
    auto* dayRow = new QHBoxLayout;
    gun = new QSpinBox(options);
    // Range and default are set before valueChanged is connected further down, so building the
    // window does not run gun_Change and select the day schedule.
    gun->setRange(0, 30);
    gun->setValue(3);
    yedscnk[1] = new QRadioButton(QStringLiteral("günde bir yedekle"), options);
    dayRow->addWidget(gun);
    dayRow->addWidget(yedscnk[1], 1);
    ol->addLayout(dayRow);
    yedscnk[2] = new QRadioButton(QStringLiteral("Yedeklemeyi elle yapacağım"), options);
    yedscnk[2]->setChecked(true);
    ol->addWidget(yedscnk[2]);
    auto* nextRow = new QHBoxLayout;
    lblSonraki = new QLabel(QStringLiteral("Bir Sonraki Yedekleme Tarihi:"), options);
    lblSonraki->setEnabled(false);
    sonraki = new QDateEdit(options);
    sonraki->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    sonraki->setCalendarPopup(true);
    sonraki->setEnabled(false);
    nextRow->addWidget(lblSonraki);
    nextRow->addWidget(sonraki);
    ol->addLayout(nextRow);
    tb->addWidget(options);
    // A radio button also sends toggled when it is switched off. Passing on only the switch to on
    // gives one yedscnk_Click for each new choice.
    for (int i = 0; i < 3; ++i)
        connect(yedscnk[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) { if (on) yedscnk_Click(i); });
    connect(gun, &QSpinBox::valueChanged, this, [this] { gun_Change(); });
    connect(sonraki, &QDateEdit::dateChanged, this, [this] { sonraki_Change(); });
    optSecenek[0] = new QRadioButton(QStringLiteral("Yedek Dosyayı Belirttiğim Yerde Sürekli eskisinin üzerine yaz"), tabBackup);
    optSecenek[1] = new QRadioButton(QStringLiteral("Yedek Dosyayı Belirttiğim Yerde Günlük Ayrı Ayrı Klasörlere Yaz"), tabBackup);
    // The two layouts are one choice of their own: without a group of their own, the
    // schedule options above (inside the same tab) would count as theirs, and choosing
    // one layout would leave the other ticked.
    auto* layouts = new QButtonGroup(tabBackup);
    layouts->addButton(optSecenek[0], 0);
    layouts->addButton(optSecenek[1], 1);
    tb->addWidget(optSecenek[0]);
    tb->addWidget(optSecenek[1]);
    auto* lastRow = new QHBoxLayout;
    lastRow->addWidget(new QLabel(QStringLiteral("Son Yedekleme Tarihi"), tabBackup));
    sonydk = new QLabel(tabBackup);
    lastRow->addWidget(sonydk, 1);
    tb->addLayout(lastRow);
    auto* warning = new QLabel(QStringLiteral("Dikkat: Yedekleme sadece verileriniz içindir.Ayarlarınız yedeklenmez"), tabBackup);
    warning->setStyleSheet(QStringLiteral("color: red"));
    tb->addWidget(warning);
    SSTab1->addTab(tabBackup, QStringLiteral("&Yedekleme"));
    setTabIcon(SSTab1, 0, ToolIcon::Backup);

    auto* tabRestore = new QWidget(SSTab1);
    auto* tr = new QVBoxLayout(tabRestore);
    File1 = new QListWidget(tabRestore);
    connect(File1, &QListWidget::currentRowChanged, this, [this] { File1_Click(); });
    tr->addWidget(File1, 1);
    auto* info = new QHBoxLayout;
    info->addWidget(new QLabel(QStringLiteral("Yedeklenme Tarihi"), tabRestore));
    lblYdkTarih = new QLabel(tabRestore);
    info->addWidget(lblYdkTarih);
    info->addWidget(new QLabel(QStringLiteral("Yedeklenme Saati"), tabRestore));
    lblYdkSaat = new QLabel(tabRestore);
    info->addWidget(lblYdkSaat);
    tr->addLayout(info);
    lblYdkInfo = new QLabel(QStringLiteral("Yedek Dosya Bilgisi"), tabRestore);
    lblYdkInfo->setWordWrap(true);
    // The description is read from the index beside the archive; as plain text, any markup in it
    // is shown literally instead of being rendered.
    lblYdkInfo->setTextFormat(Qt::PlainText);
    tr->addWidget(lblYdkInfo);
    SSTab1->addTab(tabRestore, QStringLiteral("&Geri Yükleme"));
    setTabIcon(SSTab1, 1, ToolIcon::Restore);
    form->addWidget(SSTab1);
    outer->addWidget(body, 1);

    // The restore panel lies below the normal controls in the same layout and stays hidden until
    // restoreNow. handleKey takes its visibility as the sign that a restore is running or has
    // ended.
    frameGeri = new QFrame(this);
    frameGeri->setFrameShape(QFrame::Box);
    auto* fg = new QVBoxLayout(frameGeri);
    fg->addWidget(new QLabel(QStringLiteral("Geri Yükleme Yapılıyor"), frameGeri));
    Label7 = new QLabel(frameGeri);
    QFont big = Label7->font();
    big.setPointSize(24);
    big.setBold(true);
    Label7->setFont(big);
    Label7->setAlignment(Qt::AlignCenter);
    Label7->setWordWrap(true);
    fg->addWidget(Label7, 1);
    pbarGeri = new QProgressBar(frameGeri);
    pbarGeri->hide();
    fg->addWidget(pbarGeri);
    btniptal = new QPushButton(QStringLiteral("[ESC] Kapat"), frameGeri);
    connect(btniptal, &QPushButton::clicked, this, [this] { accept(); });
    fg->addWidget(btniptal);
    frameGeri->hide();
    outer->addWidget(frameGeri);
    // The window sees every key before its controls.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
    resize(680, 640);
}

// Loads the stored settings into the controls and, on first use, writes the defaults beforehand,
// so the reading part below has one path for both cases.
void frmYedek::ayaral()
{
    // Setting gun and sonraki below fires their change handlers. With this flag up, gun_Change
    // does not select the day option and sonraki_Change does not write back into gun.
    m_loading = true;
    // The value "Yes" marks that defaults were stored once. Without it, the values below are
    // written: manual backup, program folder, default file name and three days.
    if (readString("Yedekleme") != QLatin1String("Yes")) {
        const qint32 today = dateSerial(Clock::today());
        writeString("Ayar", QStringLiteral("2"));
        writeString("Path", programFolder());
        writeString("File", kDefaultName);
        // No backup has been made yet: "Day" keeps no date until the first one.
        writeDword("Day", 0);
        writeDword("DayLast", today);
        writeString("DayNumber", QStringLiteral("3"));
        writeString("Yedekleme", QStringLiteral("Yes"));
        writeDword("OWrite", 1);
    }
    // A lambda called on the spot, so that a return on a bad value leaves only the loading. The
    // lines after it must still run, above all the one that lowers m_loading.
    [&] {
        // This makes gun_Change set sonraki to today plus the days; the stored DayLast replaces
        // that date further down, so the order matters.
        gun->setValue(int(leadingNumber(readString("DayNumber").trimmed())));
        const int mode = int(leadingNumber(readString("Ayar")));
        if (mode < 0 || mode > 2) return; // a value that names no option stops the loading
        yedscnk[size_t(mode)]->setChecked(true);
        sonydk->setText(lastBackupText());
        sonraki->setDate(fromSerial(readDword("DayLast")));
        // The value is the index into optSecenek: 0 writes over the same file, 1 puts each day's
        // backup in a folder of its own.
        const qint32 layout = readDword("OWrite");
        if (layout < 0 || layout > 1) return;
        optSecenek[size_t(layout)]->setChecked(true);
        txtFileName->setText(BackupEngine::backupFileName());
    }();
    // Set directly rather than left to yedscnk_Click, which does not run when the loaded option
    // was already checked, as the manual one is after construction.
    lblSonraki->setEnabled(yedscnk[1]->isChecked());
    sonraki->setEnabled(yedscnk[1]->isChecked());
    m_loading = false;
}

// Stores the folder now being browsed as the backup place; until then browsing changes only
// m_folder.
void frmYedek::ayarkaydet()
{
    writeString("DayNumber", QString::number(gun->value()));
    writeString("Path", m_folder.trimmed());
    // The next date is counted from the day of saving: with 3 days, saving on 10 March stores 13
    // March.
    writeDword("DayLast", dateSerial(Clock::today().addDays(gun->value())));
    writeDword("OWrite", optSecenek[0]->isChecked() ? 0 : 1);
    writeString("Ayar", yedscnk[0]->isChecked() ? QStringLiteral("0") : yedscnk[1]->isChecked() ? QStringLiteral("1")
                                                                                              : QStringLiteral("2"));
}

void frmYedek::benicalistir()
{
    // This program again, by its own absolute path; this instance ends.
    shell().restartSelf();
}

// The order matters: the settings come first, then a usable folder, then the history and lists,
// and last the waiting restore, which covers the finished window.
void frmYedek::Form_Load()
{
    ayaral();
    QString path = readString("Path").trimmed();
    // A stored folder may have been deleted or sit on a drive that is not connected. The program
    // folder and the default file name then take its place, in the settings as well as on screen.
    if (path.isEmpty() || !QFileInfo(path).isDir()) {
        path = programFolder();
        writeString("Path", path);
        writeString("File", kDefaultName);
        txtFileName->setText(kDefaultName);
    }
    // The history begins with the start folder already in it. Recording is off for the first
    // Dir1_Change, which would otherwise append the same folder a second time.
    m_history = QStringList{path};
    m_historyIndex = 0;
    m_recording = false;
    Dir1_Change(path);
    m_recording = true;
    frameGeri->hide();
    SSTab1->parentWidget()->setEnabled(true);
    bar->setEnabled(true);
    if (dbgeriyukle) restoreNow();
}

// Rebuilds what depends on m_folder. The archive selection is lost, so code that needs the
// selected file must read it before calling this.
void frmYedek::refreshLists()
{
    pathbox->setText(m_folder);
    Dir1->clear();
    if (!QDir(m_folder).isRoot()) Dir1->addItem(kParent);
    Dir1->addItems(QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    // Clearing the list can change its current row, which would run File1_Click while the list is
    // half built. Since the handler stays silent, the labels are reset by hand below.
    File1->blockSignals(true);
    File1->clear();
    File1->addItems(QDir(m_folder).entryList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name | QDir::IgnoreCase));
    File1->setCurrentRow(-1);
    File1->blockSignals(false);
    lblYdkTarih->clear();
    lblYdkSaat->clear();
    lblYdkInfo->setText(QStringLiteral("Yedek Dosya Bilgisi"));
    // Makes the combo box follow the folder. A folder on a volume that is not in the list, such as
    // one mounted later, leaves the choice and m_lastGoodDrive as they were.
    const QStorageInfo volume(m_folder);
    const int drive = Drive1->findText(volume.rootPath());
    if (drive >= 0) {
        Drive1->setCurrentIndex(drive);
        m_lastGoodDrive = drive;
    }
}

// The one place that sets m_folder. A target that is not an existing directory changes nothing, so
// the window stays on the folder it had.
void frmYedek::Dir1_Change(const QString& folder)
{
    const QString target = QDir::cleanPath(folder);
    if (!QFileInfo(target).isDir()) return;
    m_folder = target;
    if (m_recording) {
        // At the newest entry the folder is appended: from A with history [A], opening B gives [A,
        // B] and index 1.
        if (m_historyIndex == m_history.size() - 1) {
            m_history.append(target);
            m_historyIndex = int(m_history.size()) - 1;
        } else {
            ++m_historyIndex;
            if (m_history[m_historyIndex] != target) m_history[m_historyIndex] = target;
        }
    }
    showHistoryButtons();
    // Switching recording off counts for one visit; the next folder the user opens is recorded
    // again.
    m_recording = true;
    refreshLists();
}

// Both bounds also guard the neighbour lookups in the tooltips: with a single entry, both buttons
// are off and no index outside the list is read.
void frmYedek::showHistoryButtons()
{
    const bool back = m_historyIndex > 0;
    const bool forward = m_historyIndex < m_history.size() - 1;
    btnGeriHistory->setEnabled(back);
    btnIleri->setEnabled(forward);
    btnGeriHistory->setToolTip(back ? QStringLiteral("Geri:") + m_history[m_historyIndex - 1] : QStringLiteral("Geri "));
    btnIleri->setToolTip(forward ? QStringLiteral("İleri:") + m_history[m_historyIndex + 1] : QStringLiteral("İleri "));
}

void frmYedek::Toolbar1_ButtonClick(const QString& k)
{
    const bool back = k == QLatin1String("geri");
    if (back ? m_historyIndex <= 0 : m_historyIndex >= m_history.size() - 1) return;
    m_historyIndex += back ? -1 : 1;
    // Walking through the history must not add to it; only the index moves.
    m_recording = false;
    Dir1_Change(m_history[m_historyIndex].trimmed());
    showHistoryButtons();
}

// Runs only on the user's choice. A drive that is absent, not ready or unreadable puts the combo
// box back on the last drive that worked, and m_folder stays unchanged.
void frmYedek::Drive1_Change(int index)
{
    const QString root = Drive1->itemText(index);
    const QStorageInfo volume(root);
    if (!volume.isValid() || !volume.isReady() || !QFileInfo(root).isReadable()) {
        msgBox(QStringLiteral("Sürücüde Disk/Disket Yok"), MsgIcon::None, MsgButtons::Ok, QApplication::applicationName());
        Drive1->setCurrentIndex(m_lastGoodDrive);
        return;
    }
    m_lastGoodDrive = index;
    Dir1_Change(root);
}

QString frmYedek::selectedArchive() const
{
    const QListWidgetItem* item = File1->currentItem();
    return item && File1->currentRow() >= 0 ? item->text() : QString();
}

void frmYedek::File1_Click()
{
    const QString file = selectedArchive();
    if (file.isEmpty()) return;
    // The index section is the file name without its extension: Yedek.zip becomes Yedek. Cutting
    // four characters is enough because refreshLists lists only *.zip.
    const QString section = file.left(file.size() - 4).trimmed();
    QString refused;
    // A missing entry and one in another format both give an invalid date. The description is then
    // not read, and the label tells why if the read was refused.
    const QDateTime when = QDateTime::fromString(
        BackupEngine::readIndex(m_folder, section, QStringLiteral("Tarih"), &refused).trimmed(), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    if (!when.isValid()) {
        lblYdkTarih->clear();
        lblYdkSaat->clear();
        // An index this program may not read (another login's, a pipe) is named.
        lblYdkInfo->setText(refused.isEmpty() ? QStringLiteral("Dosya bilgisine ulaşılamadı")
                                              : QStringLiteral("Dosya bilgisine ulaşılamadı: ") + refused);
        return;
    }
    lblYdkTarih->setText(when.toString(QStringLiteral("dd.MM.yyyy")));
    lblYdkSaat->setText(when.toString(QStringLiteral("HH:mm:ss")));
    lblYdkInfo->setText(BackupEngine::readIndex(m_folder, section, QStringLiteral("Description")));
}

// Changing the days means choosing the day schedule, except during loading, where the stored
// option decides. The date set here calls sonraki_Change, which works out the same number: 5 days
// give a date 5 days ahead, and setting gun to 5 again sends no signal, so the exchange ends.
void frmYedek::gun_Change()
{
    if (!m_loading && !yedscnk[1]->isChecked()) yedscnk[1]->setChecked(true);
    sonraki->setDate(Clock::today().addDays(gun->value()));
}

void frmYedek::sonraki_Change()
{
    if (m_loading) return;
    const QDate today = Clock::today();
    // A past date is moved to today. That fires this handler again with zero days, and the nested
    // call sets gun.
    if (sonraki->date() < today) {
        sonraki->setDate(today);
        return;
    }
    const qint64 days = today.daysTo(sonraki->date());
    // Today counts as one day and gun takes at most 30: a date 0 days ahead gives 1, 12 gives 12,
    // and 45 gives 30.
    gun->setValue(days == 0 ? 1 : int(std::min<qint64>(days, 30)));
}

// Called by eventFilter when the field loses the focus, so an emptied name does not stay empty.
void frmYedek::txtFileName_LostFocus()
{
    if (txtFileName->text().isEmpty()) txtFileName->setText(kDefaultName);
}

void frmYedek::yedscnk_Click(int index)
{
    lblSonraki->setEnabled(index == 1);
    sonraki->setEnabled(index == 1);
}

void frmYedek::bar_ButtonClick(const QString& k)
{
    if (k == QLatin1String("kaydet")) ayarkaydet();
    else if (k == QLatin1String("yedekle")) yedekle();
    else if (k == QLatin1String("geri")) geriYukle();
    else if (k == QLatin1String("yeni")) yeniKlasor();
    else if (k == QLatin1String("kapat")) reject();
}

// Asks first, then runs the backup into the folder being browsed, under the name in the field,
// whether or not the settings were saved.
void frmYedek::yedekle()
{
    // F3 works while the name field still has the focus, so txtFileName_LostFocus may not have
    // filled an empty name yet. The user gets to see the replaced name before starting again.
    if (txtFileName->text().isEmpty()) {
        msgBox(QStringLiteral("Lütfen bir dosya adı giriniz. Dosya adı vearsayılan ayarlanacak"), MsgIcon::Exclamation,
               MsgButtons::Ok, QStringLiteral("Velmora Kütüphane Kelbrin"), 0, this);
        txtFileName->setText(BackupEngine::backupFileName());
        txtFileName->selectAll();
        txtFileName->setFocus();
        return;
    }
    if (msgBox(QStringLiteral("Yedekleme başlatılsın mı?"), MsgIcon::Question, MsgButtons::YesNo,
               QStringLiteral("Veritabanı Yedekle"), 0, this) != MsgResult::Yes)
        return;
    const QString name = txtFileName->text();
    // The run shows itself over this window, which takes no key and no close meanwhile.
    m_backingUp = true;
    const BackupOutcome o = runBackupWithProgress(m_folder, false, name, false, this, Notes::LeaveToCaller);
    m_backingUp = false;
    // Without a finished archive, the stored day of the last backup and the dates shown stay as
    // they were.
    if (!o.made) return;
    writeDword("Day", dateSerial(Clock::today()));
    sonydk->setText(lastBackupText()); // the window no longer says no backup was made
    sonraki->setDate(Clock::today().addDays(gun->value()));
    // The archive's own name: in a shared folder it may have gone beside another login's
    // file. What the backup met on the way is told in the same box.
    msgBox(QStringLiteral("Dosyalarınız ") + o.folder + QStringLiteral(" klasörüne\r\n") + QFileInfo(o.archive).fileName() +
               QStringLiteral(" adıyla yedeklendi") + BackupEngine::notesText(o),
           o.notes.isEmpty() ? MsgIcon::Information : MsgIcon::Exclamation, MsgButtons::Ok,
           QStringLiteral("Velmora Kütüphane Kelbrin"), 0, this);
    // Brings the new archive into the restore list when it was written directly to the folder
    // shown.
    refreshLists();
}

void frmYedek::yeniKlasor()
{
    const std::optional<QString> answer =
        dialogs().input(QStringLiteral("Yeni oluşturulacak olan klasörün adını giriniz"), QStringLiteral("Yeni Klasör Oluştur"),
                        Clock::today().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" Tarihli Yedekler"), this);
    if (!answer || answer->trimmed().isEmpty()) return;
    const QString name = answer->trimmed();
    QString error;
    // The new folder has to be a direct child of m_folder. Refusing a leading dot also rules out
    // the parent name "..".
    if (!isBareName(name) || name.startsWith(QLatin1Char('.'))) {
        error = QStringLiteral("Hata Kodu:") + QString::number(EINVAL) + QStringLiteral("\r\n") +
                BackupEngine::folderErrorText(EINVAL);
    } else if (BackupEngine::makeFolder(QDir(m_folder).filePath(name), &error)) {
        // Opening the new folder at once makes it the target of the next backup and puts it in the
        // history.
        Dir1_Change(QDir(m_folder).filePath(name));
        return;
    }
    msgBox(error, MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Velmora Kütüphane Kelbrin"), 0, this);
}

// Restores nothing itself: it checks, asks, writes the request and restarts. Each failure or
// refusal returns before the restart, with the current data untouched.
void frmYedek::geriYukle()
{
    const QString title = QStringLiteral("Velmora Kütüphane Kelbrin");
    const QString file = selectedArchive();
    if (file.isEmpty()) {
        msgBox(QStringLiteral("Lütfen Geri Yüklemek için dosya seçiniz"), MsgIcon::Critical, MsgButtons::Ok, title, 0, this);
        return;
    }
    // What can be checked without writing anything is checked before the restart.
    QString why;
    if (!checkArchiveWithProgress(QDir(m_folder).filePath(file), &why, this)) {
        msgBox(why + BackupEngine::othersArchiveAdvice(QDir(m_folder).filePath(file)) + QStringLiteral("\r\nGeri yükleme yapılmadı."), MsgIcon::Critical, MsgButtons::Ok, title, 0, this);
        return;
    }
    const QString section = file.left(file.size() - 4).trimmed();
    // An archive without a description in the index can still be restored, but only after the user
    // agrees.
    if (BackupEngine::readIndex(m_folder, section, QStringLiteral("Description")).isEmpty() &&
        msgBox(QStringLiteral("Seçtiğiniz dosya geri yükleme bilgisi içermiyor. Devam etmek istiyormusunuz?"), MsgIcon::None,
               MsgButtons::YesNo, title, 0, this) != MsgResult::Yes)
        return;
    // Fixed before the question, so that the name shown in the notice and the one written into the
    // request are the same; a second call to the clock could give another name.
    const QString keepAs = BackupEngine::keptDataName(Clock::now());
    if (msgBox(QStringLiteral("Geri Yükleme İşlemi için programınızın yeniden başlatılacak.Devam etmek istiyormusunuz?") +
                   keptDataNotice(keepAs),
               MsgIcon::Question, MsgButtons::YesNo, title, 0, this) != MsgResult::Yes)
        return;
    // The request is the only thing that carries the choice over the restart, so without it the
    // program must not restart.
    if (!RestoreRequest::write(m_folder, file, keepAs, &why)) {
        msgBox(QStringLiteral("Yedek dosyası okunamadı. Geri yükleme yapılmadı.") +
                   (why.isEmpty() ? QString() : QStringLiteral("\r\n") + why),
               MsgIcon::Critical, MsgButtons::Ok, title, 0, this);
        return;
    }
    benicalistir();
}

// Second half of the restore, run from Form_Load. It blocks until the engine is done and then
// leaves only the result and the close button.
void frmYedek::restoreNow()
{
    frameGeri->show();
    SSTab1->parentWidget()->setEnabled(false);
    bar->setEnabled(false);
    // While the button is hidden, handleKey swallows Escape, so the key cannot close the window in
    // the middle of the restore.
    btniptal->hide();
    Label7->setText(QStringLiteral("Geri Yükleme Yapılırken Lütfen Bekleyiniz."));
    pbarGeri->show();
    // The window shows the restore as it runs instead of only its end.
    show();
    // The restore below blocks the event loop. This paints the panel first and leaves clicks and
    // keys waiting, so none of them acts before the restore starts.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const RestoreRequest::Pending p = RestoreRequest::read();
    RestoreOutcome r;
    {
        const ProgressRoute route([this](const QString& step, int percent) {
            // A negative percent means the length of the step is unknown: the range 0 to 0 makes
            // Qt show a busy bar. Otherwise the range goes back to 100 before the value is set.
            pbarGeri->setRange(0, percent < 0 ? 0 : 100);
            if (percent >= 0) pbarGeri->setValue(percent);
            // Qt replaces %p with the percentage, so a step at 40 reads as its name followed by
            // 40%.
            pbarGeri->setFormat(step + QStringLiteral(" %p%"));
        });
        r = BackupEngine::restoreBackup(p.folder, p.file, p.size, p.sha256, p.keepAs, p.swap, RestoreRequest::recordSwap);
    }
    pbarGeri->hide();
    // A request is carried out once, also when it fails.
    RestoreRequest::clear();
    if (r.restored) {
        Label7->setText(QStringLiteral("Geri Yükleme Tamamlandı.\r\nProgramınızı yeniden başlatınız."));
        if (!r.kept.isEmpty())
            Label7->setToolTip(QStringLiteral("Önceki verileriniz şu adla saklandı: ") + QDir::toNativeSeparators(r.kept));
    } else {
        Label7->setText(QStringLiteral("Geri Yükleme Yapılamadı."));
        msgBox(QStringLiteral("Geri yükleme yapılamadı.\r\n") + r.message, MsgIcon::Critical, MsgButtons::Ok,
               QStringLiteral("Velmora Kütüphane Kelbrin"), 0, this);
    }
    // From here Escape and the button both close the window with accept.
    btniptal->show();
}

// Gets keys from eventFilter before the controls do, and from keyPressEvent with the dialog as
// target. True means the key is used up; the order of the checks puts a running backup first, then
// the restore panel, then the normal keys.
bool frmYedek::handleKey(int k, Qt::KeyboardModifiers modifiers, QObject* target)
{
    // Drops modifiers such as the keypad flag, so Ctrl with an arrow key on the keypad still
    // compares equal to plain Ctrl.
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (m_backingUp) return true;
    // Other keys are passed on, but the controls behind the panel are disabled, and the function
    // keys below are not reached.
    if (frameGeri->isVisibleTo(this)) {
        if (k == Qt::Key_Escape && btniptal->isVisibleTo(this)) {
            accept();
            return true;
        }
        return k == Qt::Key_Escape;
    }
    // These keys act whatever modifiers are held, because mods is looked at only afterwards.
    switch (k) {
    case Qt::Key_F1: showHelp(QStringLiteral("frmYedek")); return true;
    case Qt::Key_F2: bar_ButtonClick(QStringLiteral("kaydet")); return true;
    case Qt::Key_F3: bar_ButtonClick(QStringLiteral("yedekle")); return true;
    case Qt::Key_F5: bar_ButtonClick(QStringLiteral("geri")); return true;
    case Qt::Key_F7: bar_ButtonClick(QStringLiteral("yeni")); return true;
    case Qt::Key_Escape: reject(); return true;
    default: break;
    }
    // An arrow whose history button is disabled falls through to false, so the focused control
    // gets the key.
    if (mods == Qt::ControlModifier) {
        if (k == Qt::Key_Y) SSTab1->setCurrentIndex(0);
        else if (k == Qt::Key_G) SSTab1->setCurrentIndex(1);
        else if (k == Qt::Key_Left && btnGeriHistory->isEnabled()) Toolbar1_ButtonClick(QStringLiteral("geri"));
        else if (k == Qt::Key_Right && btnIleri->isEnabled()) Toolbar1_ButtonClick(QStringLiteral("ileri"));
        else return false;
        return true;
    }
    // Limited to the folder list, because in a text field Backspace has to delete a character.
    if (k == Qt::Key_Backspace && mods == Qt::NoModifier && target == Dir1 && btnGeriHistory->isEnabled()) {
        Toolbar1_ButtonClick(QStringLiteral("geri"));
        return true;
    }
    return false;
}

// Returning true keeps a used key from the control. The focus events are only observed and go on
// to the base class, so the controls still handle them.
bool frmYedek::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (handleKey(ke->key(), ke->modifiers(), watched)) return true;
    } else if (event->type() == QEvent::FocusOut && watched == txtFileName) {
        txtFileName_LostFocus();
    } else if (event->type() == QEvent::FocusIn && watched == gun) {
        // Stepping into the day field already selects the day schedule, even if the number is not
        // changed.
        yedscnk[1]->setChecked(true);
    }
    return QDialog::eventFilter(watched, event);
}

// Escape, the close key of the toolbar and the window's close box all end up here, so this one
// check keeps the dialog open during a backup.
void frmYedek::reject()
{
    if (!m_backingUp) QDialog::reject();
}

void frmYedek::keyPressEvent(QKeyEvent* event)
{
    if (handleKey(event->key(), event->modifiers(), this)) return;
    QDialog::keyPressEvent(event);
}

} // namespace vk
