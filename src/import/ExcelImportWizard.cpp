#include "import/ExcelImportWizard.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <thread>

#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "platform/Spreadsheet.h"
#include "platform/SpreadsheetReader.h"
#include "shared/Db.h"
#include "shared/ExcelExport.h"
#include "shared/LiveSettings.h"
#include "shared/Messages.h"
#include "shared/Session.h"
#include "shared/Stores.h"
#include "shared/WindowServices.h"
#include "shared/ToolIcons.h"

namespace vk {

namespace {
const QColor kFailedText(128, 0, 0);
constexpr int kBackupSlot = 9;
constexpr int kPrintSlot = 8; // printing and exports
// The status panel is repainted at most this often during a run: a screen shows no more.
constexpr int kRepaintMs = 100;

QString letter(int column) { return QString(QChar(u'A' + column - 1)); }

void critical(QWidget* parent, const QString& text, const QString& title)
{
    MessageRequest m;
    m.text = text;
    m.title = title;
    m.icon = MsgIcon::Critical;
    dialogs().message(m, parent);
}
} // namespace

ExcelImportWizard::ExcelImportWizard(const Texts& texts, QList<ImportField> fields, QWidget* parent)
    : QDialog(parent), m_texts(texts), m_fields(std::move(fields))
{
    setWindowTitle(m_texts.caption);
    build();
}

ExcelImportWizard::~ExcelImportWizard() = default;

void ExcelImportWizard::build()
{
    auto* outer = new QVBoxLayout(this);
    toolform = new QToolBar(this);
    toolform->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolExcel = toolform->addAction(QStringLiteral("[F10] Excel Şablonu Oluştur"));
    toolKapat = toolform->addAction(QStringLiteral("[ESC] Kapat"));
    toolKapat->setToolTip(QStringLiteral("Formu kapatmak için tıklatın"));
    setToolIcon(toolExcel, ToolIcon::Export);
    setToolIcon(toolKapat, ToolIcon::Close);
    connect(toolExcel, &QAction::triggered, this, [this] { toolform_ButtonClick(QStringLiteral("excel")); });
    connect(toolKapat, &QAction::triggered, this, [this] { toolform_ButtonClick(QStringLiteral("kapat")); });
    outer->addWidget(toolform);

    tabAdim = new QTabWidget(this);
    outer->addWidget(tabAdim, 1);

    // Step 1: the workbook and its sheet.
    auto* page1 = new QWidget;
    auto* l1 = new QVBoxLayout(page1);
    auto* fileFrame = new QGroupBox(QStringLiteral("Excel Belgesini Seçiniz"));
    auto* ff = new QGridLayout(fileFrame);
    cmdGozat = new QPushButton(QStringLiteral("[F3]Bul..."));
    lblPath = new QLineEdit;
    lblPath->setReadOnly(true);
    ff->addWidget(new QLabel(QStringLiteral("Aktarma işlemini yapacağınız Excel Kitabını seçiniz")), 0, 0, 1, 2);
    ff->addWidget(lblPath, 1, 0);
    ff->addWidget(cmdGozat, 1, 1);
    l1->addWidget(fileFrame);
    frameCk = new QGroupBox(QStringLiteral("Çalışma Sayfası Seçiniz"));
    auto* fc = new QVBoxLayout(frameCk);
    fc->addWidget(new QLabel(QStringLiteral("Aktarma işlemini yapacağınız Excel Sayfasını  seçiniz")));
    cmbKitapSec = new QComboBox;
    fc->addWidget(cmbKitapSec);
    auto* tabsHint = new QLabel(
        QStringLiteral("Çalışma sayfaları Excel belgesinde ekranınızın alt kısmında aşağıdaki resimdeki gibidir"));
    tabsHint->setWordWrap(true);
    fc->addWidget(tabsHint);
    frameCk->hide();
    l1->addWidget(frameCk);
    lblBekle = new QLabel(QStringLiteral("Çalışma Sayfaları Okunuyor, Lütfen Bekleyiniz."));
    lblBekle->hide();
    l1->addWidget(lblBekle);
    pbarOku = new QProgressBar;
    pbarOku->setRange(0, 100);
    pbarOku->hide();
    l1->addWidget(pbarOku);
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { lblBekle->setVisible(!lblBekle->isVisible()); });
    auto* warn = new QGroupBox(QStringLiteral("Uyarı"));
    auto* wl = new QVBoxLayout(warn);
    wl->addWidget(new QLabel(QStringLiteral("Alanları Evet veya Hayır olarak doldurulmalıdır")));
    auto* words = new QLabel(QStringLiteral(
        "Evet yerine Yes,Doğru,D,E, X, Y veya 1 karakterlerini kullanabilirsiniz.Bunların dışındaki ifadeler Hayır olarak "
        "kabul edilir"));
    words->setWordWrap(true);
    wl->addWidget(words);
    for (const QString& f : m_texts.yesNoFields) wl->addWidget(new QLabel(f));
    l1->addWidget(warn);
    l1->addStretch(1);
    btnAdim[0] = new QPushButton(QStringLiteral("[F12] Sonraki Adım >>"));
    auto* n1 = new QHBoxLayout;
    n1->addStretch(1);
    n1->addWidget(btnAdim[0]);
    l1->addLayout(n1);
    tabAdim->addTab(page1, QStringLiteral("Dosya Seç"));

    // Step 2: start row, columns and the preview.
    auto* page2 = new QWidget;
    auto* l2 = new QVBoxLayout(page2);
    auto* rowLine = new QHBoxLayout;
    rowLine->addWidget(new QLabel(QStringLiteral("Okumaya Başlanacak Satır Numarası")));
    cmbSatirNo = new QComboBox;
    for (int i = 1; i <= 100; ++i) cmbSatirNo->addItem(QString::number(i));
    rowLine->addWidget(cmbSatirNo);
    chkIlkSatir = new QCheckBox(QStringLiteral("İlk Satır Başlıkları İçerir"));
    rowLine->addWidget(chkIlkSatir);
    rowLine->addStretch(1);
    l2->addLayout(rowLine);
    auto* columns = new QGroupBox(QStringLiteral("Sütun Başlıkları"));
    auto* cl = new QGridLayout(columns);
    const int perColumn = (int(m_fields.size()) + 2) / 3;
    for (int n = 0; n < m_fields.size(); ++n) {
        auto* label = new QLabel(m_fields[n].title);
        auto* combo = new QComboBox;
        for (int c = 1; c <= 26; ++c) combo->addItem(letter(c));
        lblAlanAdi << label;
        cmbSutunAdi << combo;
        const int r = n % perColumn, c = (n / perColumn) * 3;
        cl->addWidget(label, r, c);
        cl->addWidget(combo, r, c + 1);
        if (n + 1 < m_fields.size()) {
            auto* fill = new QPushButton(QStringLiteral("↓"));
            fill->setToolTip(QStringLiteral("Devam Edenleri Tamamla"));
            fill->setFixedWidth(28);
            btnDoldur << fill;
            cl->addWidget(fill, r, c + 2);
            connect(fill, &QPushButton::clicked, this, [this, n] { btnDoldur_Click(n); });
        }
    }
    l2->addWidget(columns);
    btnOnizleme = new QPushButton(QStringLiteral("[F9] Önizleme\n(Yalnızca ilk 10 satır okunur)"));
    auto* pl = new QHBoxLayout;
    pl->addWidget(btnOnizleme);
    lblInfo1 = new QLabel(QStringLiteral("İlerlemek için Okumaya Başlanacak Satır Numarası ve Sütun Başlıklarını "
                                         "ayarlamanız gerekmektedir."));
    lblInfo1->setWordWrap(true);
    lblInfo1->hide();
    pl->addWidget(lblInfo1, 1);
    l2->addLayout(pl);
    liste[1] = new QTableWidget;
    l2->addWidget(liste[1], 1);
    btnOnceki[1] = new QPushButton(QStringLiteral("<<Önceki Adım[F11]"));
    btnAdim[1] = new QPushButton(QStringLiteral("[F12] Sonraki Adım >>"));
    auto* n2 = new QHBoxLayout;
    n2->addWidget(btnOnceki[1]);
    n2->addStretch(1);
    n2->addWidget(btnAdim[1]);
    l2->addLayout(n2);
    tabAdim->addTab(page2, QStringLiteral("Dosya Okuma Ayarları"));

    // Step 3: the reader option, the backup and the saving options.
    auto* page3 = new QWidget;
    auto* l3 = new QVBoxLayout(page3);
    auto* barcode = new QGroupBox(QStringLiteral("1 - Barkod Ayarları"));
    auto* bl = new QVBoxLayout(barcode);
    chkBarkod = new QCheckBox(m_texts.barcodeCaption);
    bl->addWidget(chkBarkod);
    for (const QString& t : {QStringLiteral("Barkod ayarları kayıtlarınızın okunması açısıdan önemlidir. "), m_texts.barcodeHint,
                             QStringLiteral("Bu ayarları doğru yapmadığınızda kayıtlara erişimde problem yaşayabilirsiniz.")}) {
        auto* l = new QLabel(t);
        l->setWordWrap(true);
        bl->addWidget(l);
    }
    l3->addWidget(barcode);
    auto* backup = new QGroupBox(QStringLiteral("2 - Yedekleme"));
    auto* yl = new QGridLayout(backup);
    yl->addWidget(new QLabel(QStringLiteral("Son Yedekleme Tarihi:")), 0, 0);
    lblSonYedek = new QLabel(QStringLiteral("Yedekleme Yapılmadı"));
    yl->addWidget(lblSonYedek, 0, 1);
    yl->addWidget(new QLabel(QStringLiteral("Bu işlemi yapmadan önce Yedekleme yapmanızı öneririz.")), 1, 0, 1, 2);
    btnYedekle = new QPushButton(QStringLiteral("[F8] Yedekleme yapmak için tıklayınız"));
    yl->addWidget(btnYedekle, 0, 2, 2, 1);
    l3->addWidget(backup);
    auto* saving = new QGroupBox(QStringLiteral("3 - Kayıt Ayarları"));
    auto* sl = new QVBoxLayout(saving);
    auto* options = new QWidget;
    options->setObjectName(QStringLiteral("duplicateOptions"));
    sl->addWidget(options);
    chkHata = new QCheckBox(QStringLiteral("Hata Tespit edilen kayıt alanı olan satırları kaydetme"));
    sl->addWidget(chkHata);
    for (const QString& t : {QStringLiteral("Bu seçeneği işaretlediğinizde hatalı giriş tespit edilen satırlar kaydedilmez."),
                             QStringLiteral("- Bu hatalar sayı girilmesi gereken alana harf/kelime girilmesi"),
                             m_texts.sizeExample, m_texts.sizeExample2}) {
        auto* l = new QLabel(t);
        l->setWordWrap(true);
        sl->addWidget(l);
    }
    auto* caseLine = new QHBoxLayout;
    caseLine->addWidget(new QLabel(QStringLiteral("BÜYÜK/küçük Harf Dönüştüme")));
    cmbBuyukKucuk = new QComboBox;
    cmbBuyukKucuk->addItems({QStringLiteral("Yalnızca İlk Harfler Büyük Olsun"), QStringLiteral("TÜMÜ BÜYÜK OLSUN"),
                             QStringLiteral("tümü küçük olsun"), QStringLiteral("Büyük Küçük Harf Dönüşümü Yapma")});
    cmbBuyukKucuk->setCurrentIndex(-1);
    caseLine->addWidget(cmbBuyukKucuk);
    caseLine->addStretch(1);
    sl->addLayout(caseLine);
    l3->addWidget(saving);
    chkOnay = new QCheckBox(QStringLiteral("Uyarıları okudum ve gerekli işlemleri tamamladım, devam etmek istiyorum"));
    l3->addWidget(chkOnay);
    l3->addStretch(1);
    btnOnceki[2] = new QPushButton(QStringLiteral("<<Önceki Adım[F11]"));
    btnAdim[2] = new QPushButton(QStringLiteral("[F12] Sonraki Adım >>"));
    auto* n3 = new QHBoxLayout;
    n3->addWidget(btnOnceki[2]);
    n3->addStretch(1);
    n3->addWidget(btnAdim[2]);
    l3->addLayout(n3);
    auto* scroll3 = new QScrollArea;
    scroll3->setWidgetResizable(true);
    scroll3->setFrameShape(QFrame::NoFrame);
    scroll3->setWidget(page3);
    tabAdim->addTab(scroll3, QStringLiteral("Barkod,Yedekleme ve Kayıt Ayarları "));

    // Step 4: the runs, the status panel and the failed rows.
    auto* page4 = new QWidget;
    auto* l4 = new QVBoxLayout(page4);
    frameBilgi = new QGroupBox(QStringLiteral("Durum Bilgisi"));
    auto* il = new QGridLayout(frameBilgi);
    const QStringList captions = {QStringLiteral("Okunan Kayıt Sayısı"), QStringLiteral("Başarılı Kayıt Sayısı "),
                                  QStringLiteral("Başarısız Kayıt Sayısı"), m_texts.keyCaption, m_texts.nameCaption};
    for (int i = 0; i < 5; ++i) {
        il->addWidget(new QLabel(captions[i]), i, 0);
        lblBilgi[size_t(i)] = new QLabel(QStringLiteral(":"));
        lblBilgi[size_t(i)]->setTextFormat(Qt::PlainText);
        // A long text read from a sheet never widens the window past the screen.
        lblBilgi[size_t(i)]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        il->addWidget(lblBilgi[size_t(i)], i, 1);
    }
    lblOkunuyor = new QLabel(QStringLiteral("Kayıtlar Okunuyor Lütfen Bekleyiniz"));
    lblOkunuyor->hide();
    il->addWidget(lblOkunuyor, 5, 0, 1, 2);
    cmdBarBul1 = new QToolBar;
    cmdBarBul1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barBaslat = cmdBarBul1->addAction(QStringLiteral("[F2] Başlat"));
    barSina = cmdBarBul1->addAction(QStringLiteral("[F5] Verileri Sına"));
    barDurdur = cmdBarBul1->addAction(QStringLiteral("[F6]Durdur"));
    barDurdur->setVisible(false);
    setToolIcon(barBaslat, ToolIcon::Start);
    setToolIcon(barDurdur, ToolIcon::Stop);
    connect(barBaslat, &QAction::triggered, this, [this] { cmdBarBul_ButtonClick(1, QStringLiteral("baslat")); });
    connect(barSina, &QAction::triggered, this, [this] { cmdBarBul_ButtonClick(1, QStringLiteral("sina")); });
    connect(barDurdur, &QAction::triggered, this, [this] { cmdBarBul_ButtonClick(1, QStringLiteral("durdur")); });
    il->addWidget(cmdBarBul1, 6, 0, 1, 2);
    btnGizle = new QPushButton(QStringLiteral("Gizle"));
    btnGizle->hide();
    il->addWidget(btnGizle, 7, 1);
    l4->addWidget(frameBilgi);
    cmdBarBul0 = new QToolBar;
    cmdBarBul0->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barListeExcel = cmdBarBul0->addAction(QStringLiteral("[F7] Listeyi Excel' e yolla"));
    barDurum = cmdBarBul0->addAction(QStringLiteral("[F4] Durum Bilgisi"));
    setToolIcon(barListeExcel, ToolIcon::Export);
    connect(barListeExcel, &QAction::triggered, this, [this] { cmdBarBul_ButtonClick(0, QStringLiteral("excel")); });
    connect(barDurum, &QAction::triggered, this, [this] { cmdBarBul_ButtonClick(0, QStringLiteral("durum")); });
    cmdBarBul0->hide();
    l4->addWidget(cmdBarBul0);
    l4->addWidget(new QLabel(m_texts.failedTitle));
    liste[0] = new QTableWidget;
    l4->addWidget(liste[0], 1);
    btnOnceki[3] = new QPushButton(QStringLiteral("<<Önceki Adım[F11]"));
    auto* n4 = new QHBoxLayout;
    n4->addWidget(btnOnceki[3]);
    n4->addStretch(1);
    l4->addLayout(n4);
    tabAdim->addTab(page4, QStringLiteral("Kayıt"));

    for (QTableWidget* t : liste) {
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->verticalHeader()->hide();
        t->horizontalHeader()->hide();
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
    }

    connect(cmdGozat, &QPushButton::clicked, this, [this] {
        if (m_reading) return;
        FileRequest r;
        r.kind = FileRequest::Open;
        r.title = m_texts.caption;
        r.filter = QStringLiteral("Tüm Excel Dosyaları(*.xls *.xlsx);;Excel(97-2003) Dosyaları(*.xls);;"
                                  "Excel 2007 Dosyaları(*.xlsx)");
        const QString path = dialogs().file(r, this);
        if (path.isEmpty()) return;
        lblPath->setText(path);
        kitapYukle();
    });
    connect(cmbKitapSec, &QComboBox::activated, this, [this] { cmbKitapSec_Click(); });
    for (int i = 0; i < 3; ++i) connect(btnAdim[size_t(i)], &QPushButton::clicked, this, [this, i] { btnAdim_Click(i); });
    for (int i = 1; i < 4; ++i)
        connect(btnOnceki[size_t(i)], &QPushButton::clicked, this, [this, i] { btnOnceki_Click(i); });
    connect(btnOnizleme, &QPushButton::clicked, this, [this] { btnOnizleme_Click(); });
    connect(btnYedekle, &QPushButton::clicked, this, [this] { btnYedekle_Click(); });
    connect(chkOnay, &QCheckBox::clicked, this, [this] { chkOnay_Click(); });
    connect(btnGizle, &QPushButton::clicked, this, [this] { btnGizle_Click(); });
    connect(liste[0], &QTableWidget::cellDoubleClicked, this, [this] { liste_DblClick(0); });

    // The window sees its keys before its controls.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    resize(860, 640);
}

QWidget* ExcelImportWizard::stepPage(int index) const { return tabAdim->widget(index); }

int ExcelImportWizard::currentStep() const { return tabAdim->currentIndex(); }

void ExcelImportWizard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) baslangicAyarlari();
}

void ExcelImportWizard::baslangicAyarlari()
{
    m_reader.reset();
    lblPath->clear();
    cmbKitapSec->clear();
    frameCk->hide();
    lblBekle->hide();
    pbarOku->hide();
    cmbSatirNo->setCurrentIndex(0);
    chkIlkSatir->setChecked(true);
    for (int n = 0; n < cmbSutunAdi.size(); ++n) cmbSutunAdi[n]->setCurrentIndex(qMin(n, 25));
    chkBarkod->setChecked(false);
    chkHata->setChecked(false);
    chkOnay->setChecked(false);
    cmbBuyukKucuk->setCurrentIndex(-1);
    for (QRadioButton* r : optBarkod) r->setChecked(r->property("chosenAtStart").toBool());
    for (QPushButton* b : btnAdim) b->setEnabled(false);
    for (int i = 0; i < tabAdim->count(); ++i) {
        tabAdim->setTabVisible(i, i == 0);
        tabAdim->setTabEnabled(i, true);
    }
    tabAdim->setCurrentIndex(0);
    lblSonYedek->setText(QStringLiteral("Yedekleme Yapılmadı"));
    frameBilgi->show();
    cmdBarBul0->hide();
    btnGizle->hide();
    lblOkunuyor->hide();
    showStatusKeys(true);
    // Workbooks are written only for a librarian who may export.
    toolExcel->setVisible(hasPermission(kPrintSlot));
    barListeExcel->setVisible(hasPermission(kPrintSlot));
    for (QLabel* l : lblBilgi) l->setText(QStringLiteral(":"));
    grid(0, 1);
    grid(1, 1);
    stopRequested = false;
    m_outcome = {};
}

void ExcelImportWizard::grid(int index, int satir)
{
    QTableWidget* t = liste[size_t(index)];
    t->clear();
    const int n = int(m_fields.size());
    t->setColumnCount(n + 1);
    t->setRowCount(satir + 2);
    t->setColumnWidth(0, 40);
    for (int f = 0; f < n; ++f) {
        t->setItem(0, f + 1, new QTableWidgetItem(cmbSutunAdi[f]->currentText()));
        t->setItem(1, f + 1, new QTableWidgetItem(lblAlanAdi[f]->text()));
        for (int r : {0, 1}) t->item(r, f + 1)->setBackground(palette().button());
    }
    for (int r = 2; r < satir + 2; ++r) t->setItem(r, 0, new QTableWidgetItem(QString::number(r - 1)));
}

ImportLayout ExcelImportWizard::layout() const
{
    ImportLayout l;
    l.startRow = cmbSatirNo->currentIndex() + 1;
    l.headerRow = chkIlkSatir->isChecked();
    for (QComboBox* c : cmbSutunAdi) l.columns << c->currentIndex() + 1;
    return l;
}

bool ExcelImportWizard::alanKontrol(bool mesajver)
{
    if (cmbSatirNo->currentIndex() < 0) {
        critical(this, QStringLiteral("Lütfen Okumaya başlanılacak satır numarasını seçiniz"), QStringLiteral("Hata"));
        return false;
    }
    for (int p = 0; p < cmbSutunAdi.size(); ++p) {
        for (int q = p + 1; q < cmbSutunAdi.size(); ++q) {
            if (cmbSutunAdi[p]->currentIndex() < 0 || cmbSutunAdi[p]->currentIndex() == cmbSutunAdi[q]->currentIndex()) {
                if (mesajver)
                    critical(this,
                             lblAlanAdi[p]->text() + QStringLiteral(" alanı ile ") + lblAlanAdi[q]->text()
                                 + QStringLiteral(" alanlarda aynı sütunlar seçilmiş durumda.\n Lütfen birbirinden "
                                                  "farklı sütunları seçiniz"),
                             QStringLiteral("Hata"));
                return false;
            }
        }
    }
    return true;
}

void ExcelImportWizard::btnDoldur_Click(int index)
{
    for (int n = index + 1; n < cmbSutunAdi.size(); ++n) {
        const int previous = cmbSutunAdi[n - 1]->currentIndex();
        if (previous >= 25) break;
        cmbSutunAdi[n]->setCurrentIndex(previous + 1);
    }
}

void ExcelImportWizard::kitapYukle()
{
    if (m_reading || m_running) return;
    if (m_texts.failedOpenLeavesNoSheet) {
        // Nothing of the previous workbook stays offered: back to the first step alone.
        m_reader.reset();
        cmbKitapSec->clear();
        frameCk->hide();
        btnAdim[0]->setEnabled(false);
        for (int i = 1; i < tabAdim->count(); ++i) tabAdim->setTabVisible(i, false);
        tabAdim->setTabEnabled(0, true);
        tabAdim->setCurrentIndex(0);
    }
    // The workbook's own texts are read with it, then its first sheet, which is chosen.
    const QString path = lblPath->text();
    std::unique_ptr<WorkbookReader> reader;
    QString error, sheetError;
    bool sheetRead = false;
    const bool finished = readInBackground([&](const WorkbookReader::Progress& progress) {
        reader = WorkbookReader::open(path, WorkbookReader::Limits{}, &error,
                                      [&](int permille) { return progress(permille * 3 / 10); });
        if (reader)
            sheetRead = reader->selectSheet(0, &sheetError,
                                            [&](int permille) { return progress(300 + permille * 7 / 10); });
    });
    if (!finished) return;
    if (!reader) {
        critical(this,
                 QStringLiteral("Seçilen dosya okunamadı: %1\n\nHata Kodu:%2")
                     .arg(error, m_texts.openErrorCode),
                 QStringLiteral("Hata"));
        return;
    }
    m_reader = std::move(reader);
    cmbKitapSec->clear();
    cmbKitapSec->addItems(m_reader->sheetNames());
    frameCk->show();
    cmbKitapSec->setCurrentIndex(0);
    if (!sheetRead)
        critical(this, QStringLiteral("Çalışma sayfası okunamadı: %1\n\nHata Kodu:%2").arg(sheetError, m_texts.openErrorCode),
                 QStringLiteral("Hata"));
    btnAdim[0]->setEnabled(sheetRead);
}

void ExcelImportWizard::cmbKitapSec_Click()
{
    if (m_reading) return;
    bool ok = m_reader && cmbKitapSec->currentIndex() >= 0;
    if (ok && m_reader->currentSheet() != cmbKitapSec->currentIndex()) {
        // The reader goes to the reading thread and comes back with the sheet.
        std::unique_ptr<WorkbookReader> reader = std::move(m_reader);
        const int index = cmbKitapSec->currentIndex();
        QString error;
        const bool finished = readInBackground(
            [&](const WorkbookReader::Progress& progress) { ok = reader->selectSheet(index, &error, progress); });
        m_reader = std::move(reader);
        if (!finished) return;
        if (!ok)
            critical(this, QStringLiteral("Çalışma sayfası okunamadı: %1\n\nHata Kodu:%2").arg(error, m_texts.openErrorCode),
                     QStringLiteral("Hata"));
    }
    btnAdim[0]->setEnabled(ok);
}

bool ExcelImportWizard::readInBackground(const std::function<void(const WorkbookReader::Progress&)>& work)
{
    m_reading = true;
    m_stopReading = false;
    cmbKitapSec->setEnabled(false);
    pbarOku->setValue(0);
    pbarOku->show();
    lblBekle->show();
    Timer1->start();

    // The thread touches no widget: it posts each new percentage to the bar.
    QEventLoop loop;
    QProgressBar* bar = pbarOku;
    int shown = 0;
    const WorkbookReader::Progress progress = [&](int permille) {
        const int percent = qBound(0, permille / 10, 100);
        if (percent != shown) {
            shown = percent;
            QMetaObject::invokeMethod(bar, [bar, percent] { bar->setValue(percent); }, Qt::QueuedConnection);
        }
        return !m_stopReading.load();
    };
    std::thread reader([&] {
        work(progress);
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    reader.join();

    Timer1->stop();
    lblBekle->hide();
    pbarOku->hide();
    cmbKitapSec->setEnabled(true);
    m_reading = false;
    if (m_closeAfterRead) {
        m_closeAfterRead = false;
        QTimer::singleShot(0, this, [this] { close(); });
        return false;
    }
    return true;
}

void ExcelImportWizard::btnAdim_Click(int i)
{
    if (m_running || m_reading || !btnAdim[size_t(i)]->isEnabled()) return;
    tabAdim->setTabVisible(i + 1, true);
    tabAdim->setTabEnabled(i + 1, true);
    tabAdim->setCurrentIndex(i + 1);
    tabAdim->setTabEnabled(i, false);
    if (i == 0) {
        grid(1, 1);
        // The check runs on every entry, so a mapping mended on step 1's way back is seen.
        const bool ok = alanKontrol(false);
        btnOnceki[1]->setEnabled(true);
        btnAdim[1]->setEnabled(ok);
        lblInfo1->setVisible(!ok);
    } else if (i == 1) {
        lblSonYedek->setText(lastBackupText());
        cmbBuyukKucuk->setCurrentIndex(qBound(0, int(textCaseMode), 3));
    } else {
        grid(0, 1);
        showStatusKeys(true);
        frameBilgi->show();
        resetle();
        lblOkunuyor->hide();
    }
}

void ExcelImportWizard::btnOnceki_Click(int i)
{
    if (m_running || m_reading || !btnOnceki[size_t(i)]->isEnabled()) return;
    tabAdim->setTabEnabled(i - 1, true);
    tabAdim->setCurrentIndex(i - 1);
}

void ExcelImportWizard::btnOnizleme_Click()
{
    if (m_reading || !alanKontrol(true)) return;
    grid(1, 10);
    if (!m_reader || m_reader->currentSheet() < 0) return;
    const ImportLayout l = layout();
    for (int i = 1; i <= 10; ++i) {
        const int row = l.firstDataRow() + i - 1;
        // The rows a run reads: up to the first wholly empty row.
        const QStringList cells = importCells(*m_reader, l, row);
        if (isEmptyRow(*m_reader, row, cells)) break;
        for (int n = 0; n < cells.size(); ++n) liste[1]->setItem(i + 1, n + 1, new QTableWidgetItem(cells[n]));
    }
}

void ExcelImportWizard::btnYedekle_Click()
{
    if (!hasPermission(kBackupSlot)) {
        MessageRequest m;
        m.text = QStringLiteral("Yedekleme için yetkiniz bulunmamakta. Yetkilendirme için program yöneticinizle görüşünüz");
        m.title = QStringLiteral("Uyarı");
        m.icon = MsgIcon::Critical;
        dialogs().message(m, this);
        return;
    }
    windowServices().open(WindowRequest(QStringLiteral("frmYedek"), WindowMode::Modal));
}

void ExcelImportWizard::chkOnay_Click() { btnAdim[2]->setEnabled(chkOnay->isChecked()); }

void ExcelImportWizard::btnGizle_Click()
{
    frameBilgi->hide();
    cmdBarBul0->show();
    lblOkunuyor->hide();
}

void ExcelImportWizard::showStatusKeys(bool idle)
{
    cmdBarBul1->show();
    barBaslat->setVisible(idle);
    barSina->setVisible(idle);
    barDurdur->setVisible(!idle);
}

void ExcelImportWizard::resetle()
{
    for (QLabel* l : lblBilgi) l->setText(QStringLiteral(":"));
    cmdBarBul1->show();
    lblOkunuyor->setText(QStringLiteral("Kayıtlar Okunuyor Lütfen Bekleyiniz"));
    lblOkunuyor->show();
}

void ExcelImportWizard::cmdBarBul_ButtonClick(int bar, const QString& key)
{
    if (bar == 1 && (key == u"baslat" || key == u"sina")) {
        // A run starts only from the last step, on a chosen sheet, after the mapping check
        // and the options.
        if (m_running || m_reading || currentStep() != 3 || !cmdBarBul1->isVisible() || !barBaslat->isVisible()) return;
        if (!m_reader || m_reader->currentSheet() < 0 || cmbKitapSec->currentIndex() < 0) return;
        if (!alanKontrol(true)) return;
        grid(0, 1);
        showStatusKeys(false);
        testRun = key == u"sina";
        excelOku();
    } else if (bar == 1 && key == u"durdur") {
        if (!barDurdur->isVisible()) return;
        cmdBarBul1->hide();
        btnGizle->show();
        stopRequested = true;
        lblOkunuyor->hide();
    } else if (bar == 0 && key == u"durum") {
        frameBilgi->show();
    } else if (bar == 0 && key == u"excel") {
        ExcelYaz(true);
    }
}

QString ExcelImportWizard::haltText(const ImportOutcome& out, bool testRun)
{
    const QString stored = testRun ? QStringLiteral("Sınama bu satıra kadar %1 satırı kabul etti")
                                   : QStringLiteral("Bu satıra kadar %1 kayıt kaydedildi");
    return (testRun ? QStringLiteral("Sınama") : QStringLiteral("Aktarma")) +
           QStringLiteral(", çalışma sayfasının %1. satırında durduruldu: %2.\n\n").arg(out.haltedAt).arg(out.haltCause) +
           stored.arg(out.counts.accepted) +
           QStringLiteral("; sonraki satırlar okunmadı. Kaydedilemeyen satırlar listede gösterilmektedir.\n\n") +
           out.haltAdvice;
}

void ExcelImportWizard::excelOku()
{
    if (!m_reader || m_reader->currentSheet() < 0 || !appDb()) return;
    m_running = true;
    stopRequested = false;
    btnOnceki[3]->setEnabled(false);
    resetle();
    m_importer = makeImporter();
    const auto show = [this](const ImportProgress& p) {
        lblBilgi[0]->setText(QStringLiteral(": ") + QString::number(p.read));
        lblBilgi[1]->setText(QStringLiteral(": ") + QString::number(p.accepted));
        lblBilgi[2]->setText(QStringLiteral(": ") + QString::number(p.failed));
        lblBilgi[3]->setText(QStringLiteral(":") + p.key);
        lblBilgi[4]->setText(QStringLiteral(":") + p.name);
    };
    // The live count is repainted by time, not by row, so the run goes at the speed of
    // the import itself; the stop key is seen at each repaint.
    m_outcome = runImport(
        *appDb(), *m_reader, layout(), *m_importer, testRun,
        [&](const ImportProgress& p) {
            show(p);
            QApplication::processEvents();
            return !stopRequested;
        },
        kRepaintMs);
    show(m_outcome.counts);
    m_running = false;

    // The failed rows, each with the cells as the sheet holds them (cut to their fields),
    // and a last line that counts the failed rows past the list.
    const qsizetype listed = m_outcome.failed.size();
    const bool more = m_outcome.failedNotListed > 0;
    grid(0, qMax(1, int(listed) + (more ? 1 : 0)));
    for (int k = 0; k < listed; ++k) {
        const FailedImportRow& f = m_outcome.failed[k];
        QTableWidgetItem* number = liste[0]->item(k + 2, 0);
        number->setData(Qt::UserRole, f.code);
        number->setData(Qt::UserRole + 1, f.reason);
        for (int n = 0; n < f.cells.size(); ++n) {
            auto* item = new QTableWidgetItem(failedCellText(n, f.cells[n]));
            item->setForeground(kFailedText);
            liste[0]->setItem(k + 2, n + 1, item);
        }
    }
    if (more) {
        const int row = int(listed) + 2;
        delete liste[0]->takeItem(row, 0);
        auto* item = new QTableWidgetItem(
            QStringLiteral("… ve %1 satır daha").arg(QLocale(QLocale::Turkish).toString(m_outcome.failedNotListed)));
        item->setForeground(kFailedText);
        liste[0]->setItem(row, 1, item);
    }
    // The key of a failed row is shown whole (a 13-digit code is not cut); the line
    // that counts the rest does not widen it.
    if (!m_outcome.failed.isEmpty()) {
        QTableWidgetItem* rest = more ? liste[0]->takeItem(int(listed) + 2, 1) : nullptr;
        liste[0]->resizeColumnToContents(1);
        if (rest) liste[0]->setItem(int(listed) + 2, 1, rest);
    }
    // A run that ended before the sheet's end says so: stopped by the librarian, or by a
    // database that could store no further row (with the row, the rows stored and why).
    const bool ended = m_outcome.stopped || m_outcome.halted() || !m_outcome.ok;
    lblOkunuyor->setText(ended ? QStringLiteral("Aktarma İşlemi Durduruldu") : QStringLiteral("Aktarma  İşlemi Tamamlandı"));
    lblOkunuyor->show();
    if (testRun) showStatusKeys(true);
    else cmdBarBul1->hide();
    btnGizle->show();
    btnOnceki[3]->setEnabled(true);
    // The window already shows the run's end behind the box.
    if (!m_outcome.ok)
        critical(this, QStringLiteral("Aktarma başlatılamadı: %1").arg(m_outcome.error), QStringLiteral("Hata"));
    else if (m_outcome.halted())
        critical(this, haltText(m_outcome, testRun), QStringLiteral("Hata"));
}

QString ExcelImportWizard::failedCellText(int field, const QString& cell) const
{
    const int size = m_fields.value(field).size;
    if (size == SizeYesNo) return isYesWord(cell) ? QStringLiteral("Evet") : QStringLiteral("Hayır");
    if (cell.isEmpty() && size == SizeNumber) return QStringLiteral("0");
    if (cell.isEmpty() && size > 0) return QStringLiteral("--YOK--");
    return cell;
}

void ExcelImportWizard::liste_DblClick(int index)
{
    if (index != 0) return;
    const int row = qMax(2, liste[0]->currentRow());
    QTableWidgetItem* number = liste[0]->item(row, 0);
    // The line that counts the rows past the list is no row of the sheet.
    if (!number && liste[0]->item(row, 1)) return;
    const int code = number ? number->data(Qt::UserRole).toInt() : 0;
    QString text = m_importer ? m_importer->failureText(code) : makeImporter()->failureText(code);
    const QString reason = number ? number->data(Qt::UserRole + 1).toString() : QString();
    if (!reason.isEmpty()) text += u'\n' + reason;
    MessageRequest m;
    m.text = text;
    m.title = QStringLiteral("Hata Bilgisi");
    m.icon = MsgIcon::Information;
    dialogs().message(m, this);
}

bool ExcelImportWizard::ExcelYaz(bool griddenYaz)
{
    if (!hasPermission(kPrintSlot)) return false;
    const QString title = griddenYaz ? m_texts.failedTitle : m_texts.caption;
    return writeWorkbook(griddenYaz, SpreadsheetWriter::exportPath(title));
}

bool ExcelImportWizard::writeWorkbook(bool griddenYaz, const QString& path)
{
    SpreadsheetWriter w;
    bool ok = w.create(path);
    const int rows = griddenYaz ? liste[0]->rowCount() - 1 : 11;
    const ImportLayout l = layout();
    SheetStyle head;
    head.bold = true;
    head.border = true;
    SheetStyle cellStyle;
    cellStyle.border = true;
    for (int n = 0; ok && n < m_fields.size(); ++n) {
        const int c = (griddenYaz ? l.columns[n] : n + 1) - 1;
        ok = w.setColumnWidth(c, 20) && w.writeText(0, c, m_fields[n].title, head);
        for (int r = 1; ok && r < rows; ++r) {
            SheetStyle s = cellStyle;
            s.textFormat = c == 0 || griddenYaz;
            const QTableWidgetItem* item = griddenYaz ? liste[0]->item(r + 1, n + 1) : nullptr;
            ok = item ? w.writeText(r, c, item->text(), s) : w.writeBlank(r, c, s);
        }
    }
    ok = ok && w.close();
    if (!ok) {
        w.discard();
        showSheetProblem(w, m_texts.writeErrorCode);
        return false;
    }
    openWorkbook(path);
    return true;
}

void ExcelImportWizard::toolform_ButtonClick(const QString& key)
{
    if (key == u"excel") {
        if (!m_running) ExcelYaz(false);
    } else if (key == u"kapat") {
        close();
    }
}

void ExcelImportWizard::closeEvent(QCloseEvent* event)
{
    // A reading in progress is stopped first and the window closes once it has ended; a run
    // in progress is stopped and the window stays open.
    if (m_reading) {
        m_stopReading = true;
        m_closeAfterRead = true;
        event->ignore();
        return;
    }
    if (m_running) {
        // Closing during a run is its stop key: the run ends before its next row and the
        // window stays, saying it stopped, with what was stored.
        cmdBarBul_ButtonClick(1, QStringLiteral("durdur"));
        stopRequested = true;
        event->ignore();
        return;
    }
    m_reader.reset();
    QDialog::closeEvent(event);
}

bool ExcelImportWizard::handleKey(int key, Qt::KeyboardModifiers)
{
    // While a workbook is read only help, the template and closing act.
    if (m_reading && key != Qt::Key_F1 && key != Qt::Key_F10 && key != Qt::Key_Escape) return true;
    const int step = currentStep();
    switch (key) {
    case Qt::Key_F1: showHelp(m_texts.pageKey); return true;
    case Qt::Key_F2: if (barBaslat->isVisible()) cmdBarBul_ButtonClick(1, QStringLiteral("baslat")); return true;
    case Qt::Key_F3: if (step == 0 && !m_running) cmdGozat->click(); return true;
    case Qt::Key_F4: if (step == 3) cmdBarBul_ButtonClick(0, QStringLiteral("durum")); return true;
    case Qt::Key_F5: if (barSina->isVisible()) cmdBarBul_ButtonClick(1, QStringLiteral("sina")); return true;
    case Qt::Key_F6: if (barDurdur->isVisible()) cmdBarBul_ButtonClick(1, QStringLiteral("durdur")); return true;
    case Qt::Key_F7: if (step == 3 && !m_running) cmdBarBul_ButtonClick(0, QStringLiteral("excel")); return true;
    case Qt::Key_F8: if (step == 2) btnYedekle_Click(); return true;
    case Qt::Key_F9: if (step == 1) btnOnizleme_Click(); return true;
    case Qt::Key_F10: toolform_ButtonClick(QStringLiteral("excel")); return true;
    case Qt::Key_F11: if (step >= 1) btnOnceki_Click(step); return true;
    case Qt::Key_F12: if (step <= 2) btnAdim_Click(step); return true;
    case Qt::Key_Escape: toolform_ButtonClick(QStringLiteral("kapat")); return true;
    default: return false;
    }
}

void ExcelImportWizard::keyPressEvent(QKeyEvent* event)
{
    if (!handleKey(event->key(), event->modifiers())) QDialog::keyPressEvent(event);
}

bool ExcelImportWizard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const int key = k->key();
        if ((key >= Qt::Key_F1 && key <= Qt::Key_F12) || key == Qt::Key_Escape) {
            handleKey(key, k->modifiers());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vk
