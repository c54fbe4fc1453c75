#include "main/frmMain.h"
#include "shared/Twips.h"
#include "main/BackupSchedule.h"
#include "main/StartupChecks.h"
#include "main/BackupService.h"
#include "main/SchemaUpgrade.h"
#include "main/Startup.h"
#include "main/frmLogin.h"
#include "main/frmSplash.h"
#include "main/frmUser.h"
#include "main/hakkinda.h"
#include "main/DueBooksPanel.h"
#include "main/MainToolbars.h"
#include "main/QuickSearch.h"
#include "main/SettingsRows.h"
#include "main/TodayLists.h"
#include "shared/WindowServices.h"
#include "main/Passwords.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "shared/Db.h"
#include "shared/Forms.h"
#include "shared/LiveSettings.h"
#include "shared/Md5.h"
#include "shared/Messages.h"
#include "shared/Session.h"
#include "shared/Stores.h"
#include "shared/TextRules.h"
#include "shared/ToolIcons.h"
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace vk {

namespace {

const QString kRunKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString kRunValue = QStringLiteral("Velmora Kütüphane");
const QString kBlokeCaption = QStringLiteral("Üyenin hesabı") + QString(30, QLatin1Char(' ')) +
                              QStringLiteral("TL olduğunda üyeyi bloke et");
const QString kSinifCaption =
    QStringLiteral("Üye Bilgilerinde Grup Yerine Sınıfı Alanını Kullan (Okul Kullanıcıları İçin)");


void pumpFor(int ms)
{
    QCoreApplication::processEvents();
    if (ms > 0) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
    }
    QCoreApplication::processEvents();
}

QCheckBox* checkBox(const QString& caption, QWidget* parent)
{
    auto* c = new QCheckBox(caption, parent);
    return c;
}

bool ticked(const QCheckBox* c) { return c->checkState() == Qt::Checked; }
} // namespace

QString frmMain::runningVersion() { return QStringLiteral("v.") + QStringLiteral(VK_VERSION); }

QString frmMain::captionText() { return QStringLiteral("Velmora Kütüphane V.") + QStringLiteral(VK_VERSION); }

QString frmMain::builtInPledgeText()
{
    return QStringLiteral("Okul kütüphanesi ödünç verme servisinden alınan her kitabı 7 günlük süresi içinde geri getirmeyi,\r\n"
                          "kirletip yırtmamayı, yapraklarını kıvırıp ıslatmamayı, içine bir şey yazmamayı,\r\n"
                          "kaybettiğim taktirde cilt masrafıyla birlikte kitabın bedelini ödemeyi, \r\n"
                          "kütüphanenin yönetmeliğiyle kurallarına uymayı kabul ederim");
}

frmMain::~frmMain() = default;

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(captionText());
    // 14415 × 9945 twips at 15 twips to the pixel.
    setFixedSize(961, 663);

    auto* central = new QWidget(this);
    setCentralWidget(central);

    // The slide-in panel: parked below the visible area until it is called in.
    tab1 = new QTabWidget(central);
    tab1->setObjectName(QStringLiteral("tab1"));
    auto* settingsPage = new QWidget;
    buildSettingsTab(settingsPage);
    m_settingsTab = tab1->addTab(settingsPage, QStringLiteral("Ayarlar[Ctrl+1]"));
    setTabIcon(tab1, m_settingsTab, ToolIcon::Settings);
    // Today's three lists, each page with its tool bar.
    todayLists = new TodayLists(this);
    todayLists->onKapat = [this] { btnGizle_Click(); };
    tab1->addTab(todayLists->page[0], QStringLiteral("Bugün Verilen Kitaplar[Ctrl+2]"));
    tab1->addTab(todayLists->page[1], QStringLiteral("Bugün Kitap Alanlar[Ctrl+3]"));
    tab1->addTab(todayLists->page[2], QStringLiteral("Bugün Geri Alınan Kitaplar[Ctrl+4]"));
    setTab1Top(tab1ParkedTop);
    connect(tab1, &QTabWidget::currentChanged, this, [this] { tab1_Click(); });

    // The tool-bar tabs over everything else, with the barcode frame under them.
    toolbars = new MainToolbars(central, [this](const QString& key) { runCommand(key); });
    toolbars->menuClick = [this](int index) { menu_Click(index); };
    TabMain = toolbars->TabMain;
    TabMain->setGeometry(0, 0, width(), px(tab1OpenTop));
    for (int i = 0; i < 8; ++i) menubars[size_t(i)] = toolbars->menubars[size_t(i)];
    frameBarkod = toolbars->frameBarkod;
    frameBarkod->setGeometry(px(7200), px(tab1OpenTop), px(7000), px(600));

    // The quick search under the tabs.
    quickSearch = new QuickSearch(central);
    quickSearch->box->setGeometry(px(11040), px(1320), px(3240), px(700));
    txtAra = quickSearch->txtAra;
    // The box takes the width its search line and "Bul" key need side by side, growing to
    // the left; the barcode frame ends short of it rather than being drawn over it.
    QWidget* qs = quickSearch->box;
    const int qsRight = qs->geometry().right();
    qs->resize(std::max(qs->width(), qs->sizeHint().width()), qs->height());
    qs->move(qsRight + 1 - qs->width(), qs->y());
    frameBarkod->resize(std::max(frameBarkod->sizeHint().width(), frameBarkod->width()), frameBarkod->height());
    frameBarkod->move(std::max(0, qs->x() - 4 - frameBarkod->width()), frameBarkod->y());

    // The books-due panel and its two buttons at the left edge.
    dueBooks = new DueBooksPanel(central);
    btnOduncGoster = dueBooks->btnOduncGoster;
    // However the loan desk was opened, today's lists show what it wrote once it closes.
    quickSearch->deskClosed = [this] { deskClosed(); };
    dueBooks->deskClosed = [this] { deskClosed(); };

    btnGizle = new QPushButton(QStringLiteral("x"), central);
    btnGizle->setObjectName(QStringLiteral("btnGizle"));
    btnGizle->setToolTip(QStringLiteral("Kapat[ESC]"));
    btnGizle->setGeometry(width() - 24, px(tab1OpenTop) + 2, 20, 20);
    btnGizle->hide();
    connect(btnGizle, &QPushButton::clicked, this, [this] { btnGizle_Click(); });

    // Windows opened beside the main window show it again when they close; a window
    // that opens another beside itself hides the main window once that has opened.
    // They ask for it by a guarded pointer: once this window is gone a late call does nothing.
    windowServices().setMainWindowShower([self = QPointer<frmMain>(this)] {
        if (self) self->show();
    });
    windowServices().setMainWindowHider([self = QPointer<frmMain>(this)] {
        if (self) self->hide();
    });
    // Key preview: the main window sees each key before the control with the focus.
    qApp->installEventFilter(this);

    // Warnings frame "Uyarılar".
    fraUyarilar = new QGroupBox(QStringLiteral("Uyarılar"), central);
    fraUyarilar->setGeometry(px(3600), px(7320), px(8655), px(1815));
    // The warning lines sit in a body below the frame's caption, however tall this
    // machine's font draws it; inside it they keep their places.
    auto* uyariBody = new QWidget(fraUyarilar);
    const int captionBottom = fraUyarilar->fontMetrics().height() + 6;
    const int bodyTop = std::max(0, captionBottom - px(240));
    uyariBody->setGeometry(0, bodyTop, px(8655), px(1815) - bodyTop);
    lblActive[0] = new QLabel(uyariBody);
    lblActive[0]->hide();
    lblActive[1] = new QLabel(
        QStringLiteral("Programızın ayarları girilmedi ayarlarınızı şimdi yapmak için buraya tıklayınız"), uyariBody);
    lblActive[1]->setStyleSheet(QStringLiteral("color: #0000C0;"));
    lblActive[1]->setCursor(Qt::PointingHandCursor);
    lblActive[1]->installEventFilter(this);
    lblActive[1]->resize(px(6720), px(255));
    lblKbarkod[1] = new QLabel(QStringLiteral("Kitap İşlemlerinde barkod okuyucu kullanıyorsunuz."), uyariBody);
    lblKbarkod[0] = new QLabel(QStringLiteral("Üye İşlemlerinde barkod okuyucu kullanıyorsunuz"), uyariBody);
    lblKbarkod[1]->resize(px(6255), px(255));
    lblKbarkod[0]->resize(px(5415), px(255));
    for (QLabel* l : {lblActive[1], lblKbarkod[1], lblKbarkod[0]}) {
        if (l != lblActive[1]) l->setStyleSheet(QStringLiteral("color: #0000C0;"));
        l->hide();
    }
    for (QLabel* l : {lblActive[1], lblKbarkod[1], lblKbarkod[0]}) l->resize(l->sizeHint().width(), l->height());
    btnuyariGizle = new QPushButton(QStringLiteral("x"), fraUyarilar);
    btnuyariGizle->setObjectName(QStringLiteral("btnuyariGizle"));
    btnuyariGizle->setGeometry(px(8280) - 8, px(120), px(375), px(255));
    connect(btnuyariGizle, &QPushButton::clicked, this, [this] { btnuyariGizle_Click(); });
    fraUyarilar->hide();

    // The panel slides over the window's other contents; the tabs stay on top.
    tab1->raise();
    btnGizle->raise();
    frameBarkod->raise();
    pushLiveSettings();
}

void frmMain::buildSettingsTab(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    SSTab1 = new QTabWidget(page);
    v->addWidget(SSTab1);

    // Tab "Program Ayarları".
    auto* p0 = new QWidget;
    auto* g0 = new QGridLayout(p0);
    chkAcilis = checkBox(QStringLiteral("Bilgisayarı Açtığımda Programı Otomatik Olarak Çalıştır"), p0);
    chkUpdate = checkBox(QStringLiteral("Program Güncellemelerini İnternetten Takip Et"), p0);
    chkKapat = checkBox(QStringLiteral("Program Kapatılınca Bilgisayarıda Kapat"), p0);
    chkBarkodKitap = checkBox(QStringLiteral("Kitap İşlemlerimde Barkod Okuyucu Kullanıyorum"), p0);
    chkBarkodUye = checkBox(QStringLiteral("Üye İşlemlerimde Barkod Okuyucu Kullanıyorum"), p0);
    chkKayittar = checkBox(QStringLiteral("Kitap Kayıtta Kayıt Tarihini Görüntüle(Yöneticiler için)"), p0);
    chkSureUzat = checkBox(QStringLiteral("Ödünç Kitap Geri Almada Süre Uzatımını Etkinleştir"), p0);
    int r = 0;
    for (QCheckBox* c : {chkAcilis, chkUpdate, chkKapat, chkBarkodKitap, chkBarkodUye, chkKayittar, chkSureUzat})
        g0->addWidget(c, r++, 0, 1, 2);
    lblBKharf = new QLabel(QStringLiteral("BÜYÜK/küçük Harf Dönüştüme"), p0);
    cmbBuyukKucuk = new QComboBox(p0);
    cmbBuyukKucuk->addItems({QStringLiteral("Yalnızca İlk Harfler Büyük Olsun"), QStringLiteral("TÜMÜ BÜYÜK OLSUN"),
                             QStringLiteral("tümü küçük olsun"), QStringLiteral("Büyük Küçük Harf Dönüşümü Yapma")});
    g0->addWidget(lblBKharf, r, 0);
    g0->addWidget(cmbBuyukKucuk, r++, 1);
    g0->addWidget(new QLabel(QStringLiteral("Ek-1 Talimatları(MEB Kütüphane Yönetmeliğine Göre)"), p0), 0, 2);
    txtEk1 = new QPlainTextEdit(p0);
    txtEk1->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtEk1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtEk1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g0->addWidget(txtEk1, 1, 2, r - 1, 1);
    g0->setColumnStretch(2, 1);
    SSTab1->addTab(p0, QStringLiteral("Program Ayarları"));

    // Text boxes and their labels.
    static const char* const captions[13] = {"Kurum Adı", "Kurum Yetkilisi", "1. Sorumlu", "2. Sorumlu", "3. Sorumlu",
                                             "Kitabın En Fazla Ödünç Kalacağı Gün", "Barkod Etiketi", "(Gecikme Bedeli)",
                                             "Üyenin Alabileceği Kitap Sayısı", "Bloke sınırı(VIP Üyelere uygulanmaz)",
                                             "Çalışma Dönemi Başlangıcı", "Çalışma Dönemi Bitişi",
                                             "Kitabın En Fazla Ödünç Kalacağı Gün(VIP)"};
    for (int i = 0; i < 13; ++i) lblKayit[size_t(i)] = new QLabel(QString::fromUtf8(captions[i]));
    for (int i = 0; i < 11; ++i) {
        auto* t = new QLineEdit;
        t->setObjectName(QStringLiteral("txtAyar%1").arg(i));
        txtAyar[size_t(i)] = t;
    }

    // Tab "Kütüphane Bilgileri".
    auto* p1 = new QWidget;
    auto* g1 = new QGridLayout(p1);
    g1->addWidget(lblKayit[0], 0, 0);
    g1->addWidget(txtAyar[0], 0, 1);
    g1->addWidget(lblKayit[1], 1, 0);
    g1->addWidget(txtAyar[1], 1, 1);
    // The working period starts as the school year that holds today; stored rows override it.
    const QDate today = Clock::today();
    const int startYear = today.month() >= 9 ? today.year() : today.year() - 1;
    for (int i : {10, 11}) {
        auto* d = new QDateEdit(p1);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setCalendarPopup(true);
        d->setDate(i == 10 ? QDate(startYear, 9, 1) : QDate(startYear + 1, 6, 30));
        chkDtDonem[size_t(i)] = d;
        g1->addWidget(lblKayit[size_t(i)], i - 8, 0);
        g1->addWidget(d, i - 8, 1);
    }
    g1->setRowStretch(4, 1);
    SSTab1->addTab(p1, QStringLiteral("Kütüphane Bilgileri"));

    // Tab "Kütüphane Sorumluları".
    auto* p2 = new QWidget;
    auto* v2 = new QVBoxLayout(p2);
    auto* fr = new QGroupBox(QStringLiteral("Kütüphane Sorumluları"), p2);
    auto* g2 = new QGridLayout(fr);
    for (int i = 2; i <= 4; ++i) {
        g2->addWidget(lblKayit[size_t(i)], i - 2, 0);
        g2->addWidget(txtAyar[size_t(i)], i - 2, 1);
    }
    v2->addWidget(fr);
    v2->addStretch();
    SSTab1->addTab(p2, QStringLiteral("Kütüphane Sorumluları"));

    // Frame "Kitap Alış-Veriş Ayarları".
    fraAyar = new QGroupBox(QStringLiteral("Kitap Alış-Veriş Ayarları"), page);
    auto* ga = new QGridLayout(fraAyar);
    int row = 0;
    ga->addWidget(lblKayit[5], row, 0);
    ga->addWidget(txtAyar[5], row++, 1);
    chkGecikme = checkBox(QStringLiteral("Günlük Gecikme Bedeli Uygula"), fraAyar);
    lblInfo[1] = new QLabel(QStringLiteral("TL"), fraAyar);
    ga->addWidget(chkGecikme, row, 0);
    auto* feeRow = new QHBoxLayout;
    feeRow->addWidget(txtAyar[7]);
    feeRow->addWidget(lblInfo[1]);
    feeRow->addWidget(lblKayit[7]);
    ga->addLayout(feeRow, row++, 1);
    ga->addWidget(lblKayit[8], row, 0);
    ga->addWidget(txtAyar[8], row++, 1);
    auto* hint = new QLabel(QStringLiteral("Üyenin elinde bulundurabileceği en fazla (maximum) kitap sayısı"), fraAyar);
    ga->addWidget(hint, row++, 0, 1, 2);
    chkBloke = checkBox(kBlokeCaption, fraAyar);
    // The amount box sits in the gap that the caption leaves between its two parts.
    txtAyar[9]->setParent(chkBloke);
    txtAyar[9]->setFixedWidth(60);
    txtAyar[9]->move(chkBloke->fontMetrics().horizontalAdvance(QStringLiteral("Üyenin hesabı ")) + 22, 0);
    txtAyar[9]->setEnabled(false);
    // A click on the greyed amount would pass on to the box it sits in and tick it.
    txtAyar[9]->setAttribute(Qt::WA_NoMousePropagation);
    chkBloke->setMinimumWidth(chkBloke->sizeHint().width());
    ga->addWidget(chkBloke, row++, 0, 1, 2);
    ga->addWidget(lblKayit[9], row++, 0, 1, 2);
    chkSinif = checkBox(kSinifCaption, fraAyar);
    chkSinif->setCheckState(Qt::Checked);
    ga->addWidget(chkSinif, row++, 0, 1, 2);
    chkOduncVerilmez = checkBox(QStringLiteral("Ödünç Verilemez ve Sadece VIP üye ayarlarını etkinleştir"), fraAyar);
    ga->addWidget(chkOduncVerilmez, row++, 0, 1, 2);
    auto* vip = new QGroupBox(QStringLiteral("VIP Üye Ayarları"), fraAyar);
    auto* gv = new QGridLayout(vip);
    chkVip[0] = checkBox(QStringLiteral("Gecikme bedeli uygulama"), vip);
    chkVip[1] = checkBox(QStringLiteral("Kitap alma sınırı uygulama"), vip);
    gv->addWidget(chkVip[0], 0, 0, 1, 2);
    gv->addWidget(chkVip[1], 1, 0, 1, 2);
    gv->addWidget(lblKayit[12], 2, 0);
    gv->addWidget(txtAyar[10], 2, 1);
    ga->addWidget(vip, 0, 2, row, 1);
    cmdYetkiGrup = new QPushButton(QStringLiteral("Üye Ödünç Profil Ayarları"), fraAyar);
    ga->addWidget(cmdYetkiGrup, row++, 2);
    txtAyar[6]->setParent(fraAyar);
    txtAyar[6]->hide();
    lblKayit[6]->setParent(fraAyar);
    lblKayit[6]->hide();
    v->addWidget(fraAyar);

    toolAyarKaydet = new QToolBar(page);
    toolAyarKaydet->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolAyarKaydetKaydet = toolAyarKaydet->addAction(QStringLiteral("Ayarları Kaydet[F2]"));
    setToolIcon(toolAyarKaydetKaydet, ToolIcon::Save);
    toolAyarKaydetKaydet->setData(QStringLiteral("kaydet"));
    toolAyarKaydetKaydet->setToolTip(QStringLiteral("Yaptığınız Ayarlamaları Kaydedin"));
    toolAyarKaydetKapat = toolAyarKaydet->addAction(QStringLiteral("Kapat[ESC]          "));
    setToolIcon(toolAyarKaydetKapat, ToolIcon::Close);
    toolAyarKaydetKapat->setData(QStringLiteral("kapat"));
    connect(toolAyarKaydet, &QToolBar::actionTriggered, this,
            [this](QAction* a) { toolAyarKaydet_ButtonClick(a->data().toString()); });
    v->addWidget(toolAyarKaydet);

    // Every edit reaches the other windows at once, saved or not.
    for (int i = 0; i < 11; ++i) {
        connect(txtAyar[size_t(i)], &QLineEdit::textChanged, this, [this, i] { txtAyar_Change(i); });
        if (i == 8) connect(txtAyar[8], &QLineEdit::editingFinished, this, [this] { txtAyar_Validate(8); });
    }
    for (QCheckBox* c : {chkAcilis, chkUpdate, chkKapat, chkKayittar, chkSureUzat, chkOduncVerilmez, chkSinif, chkVip[0],
                         chkVip[1]})
        connect(c, &QCheckBox::stateChanged, this, [this] { pushLiveSettings(); });
    connect(chkGecikme, &QCheckBox::stateChanged, this, [this] { chkGecikme_Click(); });
    connect(chkBloke, &QCheckBox::stateChanged, this, [this] { chkBloke_Click(); });
    connect(chkBarkodKitap, &QCheckBox::stateChanged, this, [this] { chkBarkod_Click(); });
    connect(chkBarkodUye, &QCheckBox::stateChanged, this, [this] { chkBarkod_Click(); });
    for (int i : {10, 11}) connect(chkDtDonem[size_t(i)], &QDateEdit::dateChanged, this, [this] { pushLiveSettings(); });
    connect(cmbBuyukKucuk, &QComboBox::currentIndexChanged, this, [this] { pushLiveSettings(); });
    connect(txtEk1, &QPlainTextEdit::textChanged, this, [this] { pushLiveSettings(); });
    connect(cmdYetkiGrup, &QPushButton::clicked, this, [this] { cmdYetkiGrup_Click(); });
    for (QCheckBox* c : {chkAcilis, chkUpdate, chkKapat, chkBarkodKitap, chkBarkodUye, chkKayittar, chkSureUzat, chkGecikme,
                         chkBloke, chkSinif, chkOduncVerilmez, chkVip[0], chkVip[1]})
        c->setChecked(c == chkSinif);
    for (int i : {0, 1, 2, 3, 4, 6}) txtAyar[size_t(i)]->setText(QStringLiteral(" "));
    for (int i : {5, 7, 9, 10}) txtAyar[size_t(i)]->setText(QStringLiteral("0"));
    txtAyar[8]->setText(QStringLiteral("2"));

    // The stored rows: position, kind, control, caption, box limit, caption limit, live setting.
    using K = SettingsRows::Kind;
    LiveSettings& live = liveSettings();
    std::vector<SettingsRows::Row> table;
    static const int boxLimits[11] = {50, 50, 50, 50, 50, 3, 0, 10, 3, 5, 5};
    for (int i = 0; i <= 9; ++i)
        table.push_back({i, K::Text, txtAyar[size_t(i)], lblKayit[size_t(i)], boxLimits[i], 0, &live.txtAyar[size_t(i)]});
    table.push_back({10, K::Date, chkDtDonem[10], lblKayit[10], 0, 0, &live.donemBaslangic});
    table.push_back({11, K::Date, chkDtDonem[11], lblKayit[11], 0, 0, &live.donemBitis});
    table.push_back({12, K::Flag, chkGecikme, chkGecikme, 0, 0, &live.chkGecikme});
    table.push_back({13, K::Flag, chkAcilis, chkAcilis, 0, 0, &live.chkAcilis});
    table.push_back({14, K::Flag, chkUpdate, chkUpdate, 0, 0, &live.chkUpdate});
    table.push_back({15, K::Flag, chkKapat, chkKapat, 0, 0, &live.chkKapat});
    table.push_back({16, K::Flag, chkSinif, chkSinif, 0, 70, &live.chkSinif});
    table.push_back({17, K::Flag, chkVip[0], chkVip[0], 0, 0, &live.chkVip[0]});
    table.push_back({18, K::Flag, chkVip[1], chkVip[1], 0, 0, &live.chkVip[1]});
    table.push_back({19, K::Text, txtAyar[10], lblKayit[12], boxLimits[10], 0, &live.txtAyar[10]});
    table.push_back({20, K::Flag, chkBloke, chkBloke, 0, 0, &live.chkBloke});
    table.push_back({22, K::Flag, chkBarkodKitap, chkBarkodKitap, 0, 0, &live.chkBarkodKitap});
    table.push_back({23, K::Flag, chkBarkodUye, chkBarkodUye, 0, 0, &live.chkBarkodUye});
    table.push_back({24, K::Flag, chkKayittar, chkKayittar, 0, 0, &live.chkKayittar});
    table.push_back({25, K::Flag, chkSureUzat, chkSureUzat, 0, 0, &live.chkSureUzat});
    table.push_back({26, K::Choice, cmbBuyukKucuk, lblBKharf, 0, 0, &live.cmbBuyukKucuk});
    table.push_back({27, K::Flag, chkOduncVerilmez, chkOduncVerilmez, 0, 0, &live.chkOduncVerilmez});
    settingsRows = std::make_unique<SettingsRows>(std::move(table));
}

void frmMain::pushLiveSettings()
{
    if (!settingsRows) return; // still being built
    settingsRows->pushLive();
    liveSettings().txtEk1 = txtEk1->toPlainText();
}

// ---------------------------------------------------------------------------------------
// Settings panel handlers

void frmMain::txtAyar_Change(int index)
{
    // The fee and the block limit are amounts: a point typed there is the decimal comma.
    if (index == 5 || index == 7 || index == 8 || index == 9 || index == 10)
        keepDigitsAndComma(txtAyar[size_t(index)], index == 7 || index == 9);
    pushLiveSettings();
}

void frmMain::txtAyar_Validate(int index)
{
    if (index != 8) return;
    const double n = leadingNumber(txtAyar[8]->text());
    txtAyar[8]->setText(QString::number(qint64(n)));
}

void frmMain::chkGecikme_Click()
{
    const bool on = ticked(chkGecikme);
    lblKayit[7]->setEnabled(on);
    txtAyar[7]->setEnabled(on);
    lblInfo[1]->setEnabled(on);
    pushLiveSettings();
}

void frmMain::chkBloke_Click()
{
    txtAyar[9]->setEnabled(ticked(chkBloke));
    pushLiveSettings();
}

void frmMain::chkBarkod_Click()
{
    uyariduzenle();
    pushLiveSettings();
}

void frmMain::cmdYetkiGrup_Click()
{
    // The loan-profile window of the members' subsystem, modal; nothing is handed over.
    if (showLoanProfiles) showLoanProfiles();
    else windowServices().open(WindowRequest(QStringLiteral("frmUyeYetki"), WindowMode::Modal));
}

void frmMain::lblActive_Click(int index)
{
    // Only a parked panel slides in: a click while it is moving must not start a second slide.
    if (index != 1 || m_tab1Top != tab1ParkedTop) return;
    // The link leads to the settings: a librarian who is not shown the settings page
    // (and perhaps no panel at all) gets nothing slid in.
    if (!tab1Visible() || !tab1PageVisible(m_settingsTab)) return;
    goster(false);
}

void frmMain::toolAyarKaydet_ButtonClick(const QString& key)
{
    if (key == QLatin1String("kaydet")) kaydet();
    else if (key == QLatin1String("kapat")) btnGizle_Click();
}

void frmMain::uyariduzenle()
{
    const bool link = !lblActive[1]->isHidden();
    const bool book = ticked(chkBarkodKitap);
    fraUyarilar->setVisible(book || ticked(chkBarkodUye) || link);
    lblKbarkod[1]->setVisible(book);
    lblKbarkod[0]->setVisible(ticked(chkBarkodUye));
    // The visible lines stack from the top: the settings link, the book line, the member line.
    constexpr int lineLeft = 1080 + 480;
    lblActive[1]->move(px(1080), px(240));
    const int bookTop = link ? 720 : 240;
    lblKbarkod[1]->move(px(lineLeft), px(bookTop));
    lblKbarkod[0]->move(px(lineLeft), px(book ? bookTop + 255 + 40 : bookTop));
}

void frmMain::btnuyariGizle_Click() { fraUyarilar->hide(); }

QString frmMain::settingCaption(int position) const { return settingsRows->caption(position); }
QString frmMain::settingValue(int position) const { return settingsRows->value(position); }

void frmMain::yukle()
{
    Database* db = appDb();
    ResultSet rows;
    if (db) rows = db->query(QStringLiteral("select * from ayarlar order by id"));
    if (!rows.isOpen()) {
        showErrorCode(QStringLiteral("AyarYukle01"));
        return;
    }
    const bool empty = rows.count() == 0;
    lblActive[1]->setVisible(empty);
    fraUyarilar->setVisible(empty);
    if (empty) lblActive[1]->move(px(1080), px(240)); // the notice's place, before any re-arranging
    cmbBuyukKucuk->setCurrentIndex(0);

    // The pledge shows on a new installation too, so that the first save writes it;
    // a missing, unreadable or empty file gives the built-in text.
    QString pledge = readTextFile(Paths::dataFile(QStringLiteral("ek1.ini")));
    // The file ends in the line end that the save writes; it is not part of the text.
    while (pledge.endsWith(QLatin1Char('\n')) || pledge.endsWith(QLatin1Char('\r'))) pledge.chop(1);
    pledge = trimBlanks(pledge);
    txtEk1->setPlainText(pledge == QLatin1String("Null") || pledge.isEmpty() ? builtInPledgeText() : pledge);

    if (empty) {
        chkUpdate->setChecked(true);
        return;
    }

    settingsRows->load(rows);

    if (regReadString(RegRoot::CurrentUser, settingsKey(), QStringLiteral("AppPath")).isEmpty())
        regWriteString(RegRoot::CurrentUser, settingsKey(), QStringLiteral("AppPath"), Paths::appRoot());
    if (txtAyar[5]->text().isEmpty()) txtAyar[5]->setText(QStringLiteral("0"));
    if (txtAyar[7]->text().isEmpty()) txtAyar[7]->setText(QStringLiteral("0"));
    chkGecikme_Click();

    uyariduzenle();
    textCaseMode = quint8(cmbBuyukKucuk->currentIndex());
    pushLiveSettings();
}

void frmMain::kaydet()
{
    if (!hasPermission(6)) {
        msgBox(QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır."), MsgIcon::Exclamation);
        return;
    }
    // A negative period, limit or amount would turn the lending rules upside down.
    static const struct { int box; const char* name; } counted[] = {
        {5, "Kitabın En Fazla Ödünç Kalacağı Gün"}, {10, "Kitabın En Fazla Ödünç Kalacağı Gün(VIP)"},
        {8, "Üyenin Alabileceği Kitap Sayısı"}, {7, "Gecikme Bedeli"}, {9, "Bloke sınırı"}};
    for (const auto& c : counted) {
        if (!trimBlanks(txtAyar[size_t(c.box)]->text()).startsWith(QLatin1Char('-'))) continue;
        msgBox(QStringLiteral("\"%1\" eksi bir değer olamaz. Lütfen sıfır ya da daha büyük bir değer giriniz.")
                   .arg(QString::fromUtf8(c.name)),
               MsgIcon::Exclamation);
        txtAyar[size_t(c.box)]->setFocus();
        return;
    }
    Database* db = appDb();
    const bool ok = db && settingsRows->save(*db);
    if (!ok) {
        showErrorCode(QStringLiteral("AyarKaydet01"));
        return;
    }

    if (ticked(chkAcilis)) regWriteString(RegRoot::LocalMachine, kRunKey, kRunValue, Paths::programFile());
    else regDeleteValue(RegRoot::LocalMachine, kRunKey, kRunValue);
    writeTextFile(trimBlanks(txtEk1->toPlainText()), Paths::dataFile(QStringLiteral("ek1.ini")));
    lblActive[1]->hide();
    uyariduzenle();
    textCaseMode = quint8(cmbBuyukKucuk->currentIndex());
}

// ---------------------------------------------------------------------------------------
// Slide-in panel (the animation and its keys come with the panel handlers)

void frmMain::setTab1Top(int twips)
{
    m_tab1Top = twips;
    tab1->setGeometry(0, px(twips), width(), height() - px(tab1OpenTop));
}

void frmMain::goster(bool gizle)
{
    // A panel that the gating hid is never brought in: it would cover nothing visible
    // yet count as open, and the hot keys that wait for a parked panel would stop.
    if (!gizle && !tab1Visible()) return;
    if (gizle) {
        btnGizle->hide();
        // The focus leaves with the panel, before it moves: a key pressed during or after
        // the slide must not be typed into a box that can no longer be seen.
        QWidget* f = QApplication::focusWidget();
        if (f && tab1->isAncestorOf(f)) TabMain->setFocus(Qt::OtherFocusReason);
    }
    // 42 steps of 200 twips between the tops 9600 and 1200, letting the window repaint.
    for (int i = 0; i < 42; ++i) {
        setTab1Top(m_tab1Top + (gizle ? 200 : -200));
        if (slidePauseMs > 0) QThread::msleep(ulong(slidePauseMs));
        QCoreApplication::processEvents();
    }
    btnGizle->setVisible(!gizle);
    if (!gizle) btnGizle->raise();
    if (!gizle && tab1->currentIndex() == m_settingsTab && !tab1->isHidden()) focusFirstSettingsBox();
    if (!gizle) yenile();
}

void frmMain::focusFirstSettingsBox()
{
    // The institution name when its page is shown; otherwise the first box of the page
    // in view: a key must never be typed into a box on a page that is not shown.
    if (txtAyar[0]->isVisible()) {
        txtAyar[0]->setFocus();
        return;
    }
    QWidget* page = SSTab1->currentWidget();
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus();
            return;
        }
    }
}

void frmMain::tab1_Click()
{
    if (m_tab1Top == tab1ParkedTop) goster(false);
}

void frmMain::btnGizle_Click() { goster(true); }

// ---------------------------------------------------------------------------------------
// Start-up

void frmMain::Listeler() { todayLists->Listeler(); }
void frmMain::yenile() { todayLists->yenile(); }
void frmMain::grid() { dueBooks->grid(); }

void frmMain::Yetkilendirme()
{
    const GatingPlan plan = planGating();
    toolbars->applyGating(plan);
    if (!plan.tab1Visible) {
        tab1->setVisible(false);
        return;
    }
    tab1->setVisible(true);
    {
        // Hiding the current page makes the next kept page current; that is no page
        // change by the librarian, so the parked panel stays where it is.
        const QSignalBlocker quiet(tab1);
        for (int page = 0; page < 4; ++page) tab1->setTabVisible(page, plan.tab1Pages[size_t(page)]);
    }
    todayLists->setPrintVisible(plan.yazdirVisible);
    todayLists->setUndoVisible(plan.iptalVisible);
}

// ---------------------------------------------------------------------------------------
// Commands, keys and what the dispatch asks of the window

void frmMain::runCommand(const QString& key) { commands.runCommand(key); }
void frmMain::menu_Click(int index) { commands.menu_Click(index); }
void frmMain::Form_KeyDown(int keyCode, int shift) { commands.Form_KeyDown(keyCode, shift); }

bool frmMain::tab1Visible() const { return !tab1->isHidden(); }
bool frmMain::tab1PageVisible(int page) const { return tab1->isTabVisible(page); }

void frmMain::selectTab1Page(int page)
{
    // A change of page raises the panel's page change, which slides a parked panel in.
    tab1->setCurrentIndex(page);
}

void frmMain::presetWorkPeriod()
{
    const QDate start = Clock::today();
    chkDtDonem[10]->setDate(start);
    // A fresh database keeps no period: it runs twelve months from today (whatever end the
    // picker showed before, so a second call never moves it further on).
    chkDtDonem[11]->setDate(start.addMonths(12));
}

void frmMain::saveSettings() { toolAyarKaydet_ButtonClick(QStringLiteral("kaydet")); }
void frmMain::selectMainTab(int tab) { TabMain->setCurrentIndex(tab); }
void frmMain::setBarcodeFrameVisible(bool visible) { toolbars->setBarcodeFrameVisible(visible); }
bool frmMain::quickSearchHasFocus() const { return txtAra->hasFocus(); }
bool frmMain::dueBooksPanelShown() const { return dueBooks->shown(); }
void frmMain::hideMainWindow() { hide(); }

void frmMain::dueBooksKey()
{
    if (!btnOduncGoster[0]->isHidden() && !dueBooks->sliding()) dueBooks->btnOduncGoster_Click(0);
}

void frmMain::undoReturnKey()
{
    QAction* undo = todayLists->toolButton(2, QStringLiteral("iptal"));
    if (tab1->currentIndex() == 3 && !tab1->isHidden() && undo && undo->isVisible())
        todayLists->toolform_ButtonClick(2, QStringLiteral("iptal"));
}

void frmMain::printListKey()
{
    // The panel's pages 1 to 3 are the today-lists with their tool bars 0 to 2.
    const int page = tab1->currentIndex();
    if (tab1->isHidden() || page < 1 || page > 3) return;
    QAction* print = todayLists->toolButton(page - 1, QStringLiteral("yazdir"));
    if (print && print->isVisible()) todayLists->toolform_ButtonClick(page - 1, QStringLiteral("yazdir"));
}

bool frmMain::openWindow(const WindowRequest& request)
{
    // The windows of the main window's own subsystem; the rest through the services.
    if (request.window == QLatin1String("frmUser")) {
        frmUser& user = form<frmUser>();
        user.btnKapat = request.value(QStringLiteral("btnKapat")).toBool();
        runModal(user);
        return true;
    }
    if (request.window == QLatin1String("hakkinda")) {
        runModal(form<hakkinda>());
        return true;
    }
    const bool shown = windowServices().open(request);
    if (shown && request.window == QLatin1String("frmOdunc")) deskClosed();
    return shown;
}

void frmMain::deskClosed()
{
    // The modal desk has closed: its lends and returns are in today's lists at once, so a
    // wrong return can be found on "Bugün Geri Alınan Kitaplar" and undone.
    todayLists->yenile();
}

void frmMain::previewKey(QKeyEvent* event)
{
    // The taken-key flag belongs to this one key event: it keeps the character of a key
    // that the key handler took from the character handler, and never reaches the next
    // key (after a window opened by a function key, or after Esc closed the panel). A key
    // handled while an earlier one is still being carried out (during a slide) starts
    // clear too, and the earlier key gets its own flag back.
    const bool outer = keyHandled;
    keyHandled = false;
    Form_KeyDown(virtualKeyCode(event), shiftState(event));
    // The character that follows the key (VB's KeyPress): Esc, letters, digits.
    const QString text = event->text();
    if (!text.isEmpty()) Form_KeyPress(text.at(0).unicode());
    keyHandled = outer;
}

bool frmMain::Form_Load()
{
    initMd5Tables();
    // A missing, damaged or unreadable database is reported, never replaced unasked.
    if (!appDb() && !openLibraryDatabase()) return false;
    yukle();
    tellLabelsReadAsMemberCards();
    for (const char* stepName : {"isaret", "ISBN", "profilId", "cinsiyet", "yenikart", "eskikart"})
        veritabaniGuncelleme(QLatin1String(stepName));
    accountTrailUpgrade();

    if (ticked(chkUpdate)) {
        deleteTempFiles();
        if (versionCheck && versionCheck()) {
            // The update was accepted and the updater started: leave the usual way.
            Form_Unload();
            shell().quit(0);
            return false;
        }
    } else {
        pumpFor(startPauseMs);
    }

    if (Forms::loaded<frmSplash>()) {
        form<frmSplash>().Timer1->stop();
        form<frmSplash>().close();
    }
    setTab1Top(tab1ParkedTop);
    if (QScreen* s = QGuiApplication::primaryScreen()) move((s->geometry().width() - frameGeometry().width()) / 2, y());

    // First administrator: without an active one nobody could manage the library.
    const QVariant admins =
        appDb()->scalar(QStringLiteral("select count(*) as sayi from tbuser where yonetici=true and silindi=false"));
    if (!admins.isValid()) {
        showErrorCode(QStringLiteral("Yonetici01"));
        shell().quit(1);
        return false;
    }
    if (admins.toLongLong() == 0) {
        writeLoginFailureCounter(kLoginFailureFull);
        msgBox(QStringLiteral("Programda Yönetici Yetkilerine Sahip Kullanıcı Bulunamadı.\r\nLütfen Yeni Bir Kullanıcı Tanımlayınız"),
               MsgIcon::Exclamation, MsgButtons::Ok);
        frmUser& user = form<frmUser>();
        user.btnKapat = true;
        user.chkAdmin->setChecked(true);
        runModal(user);
        // Every way out of the window but a save has ended the program already.
        if (user.btnKapat) return false;
    }

    frmLogin& login = form<frmLogin>();
    login.formkapat = true;
    runModal(login);
    if (login.formkapat) return false; // no login: the program ends

    exitDone = false;
    keyHandled = false;
    Listeler();
    Yetkilendirme();
    TabMain->setCurrentIndex(0);

    if (regReadString(RegRoot::CurrentUser, settingsKey(), QStringLiteral("news")) != runningVersion()) {
        regWriteString(RegRoot::CurrentUser, settingsKey(), QStringLiteral("news"), runningVersion());
        if (showReleaseNotes) showReleaseNotes();
    }
    setWindowTitle(captionText());

    // The books-due panel, for librarians who may take books back.
    dueBooks->prepare();
    return true;
}

// ---------------------------------------------------------------------------------------
// Exit

void frmMain::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

void frmMain::Form_Unload() { prgKapat(); }

void frmMain::prgKapat()
{
    if (!exitDone) {
        autoBackupOnExit();
        exitDone = true;
    }
    kapatCtrl();
}

void frmMain::autoBackupOnExit() { backupOnExit(backupService()); }

void frmMain::kapatCtrl()
{
    if (!ticked(chkKapat)) return;
    const MsgResult answer = msgBox(QStringLiteral("Bilgisayarınız Kapatılacak.Devam etmek istiyormusunuz?\r\n"
                                                   "Bilgisayarı ve Programı kapatman için EVET\r\n"
                                                   "Bilgisayarı kapatmadan programı kapatmak için HAYIR ı seçiniz"),
                                    MsgIcon::Question, MsgButtons::YesNo);
    if (answer != MsgResult::No) shell().powerOff();
}

void frmMain::Form_KeyPress(int ch)
{
    if (keyHandled) {
        keyHandled = false;
        return;
    }
    if (ch != 27) return;
    // A panel on its way runs to its end; an Esc meanwhile (a second press, a held key)
    // neither starts a second slide nor falls through to the exit.
    const bool tab1Moving = m_tab1Top != tab1OpenTop && m_tab1Top != tab1ParkedTop;
    if (dueBooks->sliding() || tab1Moving) return;
    // Esc closes what lies on top: the books-due panel (it slides over the settings
    // panel), then the settings panel, then the barcode frame; only then the program.
    if (dueBooks->shown()) {
        dueBooks->btnOduncGoster_Click(1);
    } else if (m_tab1Top == tab1OpenTop) {
        btnGizle_Click();
        keyHandled = true;
    } else if (!frameBarkod->isHidden()) {
        frameBarkod->hide();
    } else {
        prgKapat();
        shell().quit(0);
        return;
    }
    pumpFor(10);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::KeyRelease || event->type() == QEvent::ShortcutOverride) && m_previewDepth == 0) {
        // A new key is on its way (or the last one is over): no key event is still
        // travelling up through this window.
        m_previewed.clear();
    }
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        // Key preview: each key once, at its first receiver in this window (the control
        // with the focus, or the window itself); the key still goes on to the control.
        // A key the control does not take travels on to its parents; by then the key's
        // command may have opened another window and moved the focus there, so the
        // event is known by itself, not by where the focus is now.
        auto* w = static_cast<QWidget*>(watched);
        if (w->window() != this) return false;
        for (const auto& [seen, first] : m_previewed)
            if (seen == event && (first.isNull() || (w != first && w->isAncestorOf(first)))) return false;
        m_previewed.emplace_back(event, QPointer<QWidget>(w));
        ++m_previewDepth;
        previewKey(static_cast<QKeyEvent*>(event));
        --m_previewDepth;
        return false;
    }
    if (watched == lblActive[1] && event->type() == QEvent::MouseButtonRelease) {
        lblActive_Click(1);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::keyPressEvent(QKeyEvent* event)
{
    // Keys are handled by the key preview (eventFilter); Esc must not go further.
    if (event->key() == Qt::Key_Escape) return;
    QMainWindow::keyPressEvent(event);
}

} // namespace vk
