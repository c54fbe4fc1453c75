/*
 * Records a book title with its copies, and loads a stored title for editing. The controls are
 * built once; Form_Load prepares them at each opening, and aktiflik switches between the idle
 * window and an entry in progress. kno, m_editMode and m_newRecordMode say which title is open and
 * how, while m_storedNumber and m_shownNumber tell whether the loaded book number was touched.
 * Copies live as items of lstSira, each with a status code and the id of its stored row, until
 * kaydet checks the form and gives everything to TitleStore in one transaction. Code that moves
 * focus by itself raises m_suppressFocus, so that the checks made on leaving a field run only for
 * the user's own moves.
 */
#include "catalogue/frmKitapKayit.h"
#include "shared/ToolKeys.h"
#include "shared/Twips.h"
#include "main/frmAra.h"
#include "catalogue/CopyList.h"
#include "catalogue/TitleStore.h"
#include "main/frmMain.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/TurkishText.h"
#include "platform/TwipsSurface.h"
#include "shared/Db.h"
#include "shared/Ean13.h"
#include "shared/Forms.h"
#include "shared/LiveSettings.h"
#include "shared/Messages.h"
#include "shared/BookChoice.h"
#include "shared/Numbers.h"
#include "shared/PrintPreview.h"
#include "shared/Session.h"
#include "shared/Stores.h"
#include "shared/TextRules.h"
#include "shared/ToolIcons.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <utility>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <tuple>

namespace vk {

namespace {

// A copy's status is kept beside its text, not read out of it: the letter marks in the text are
// for the reader, and the code is what the save uses.
constexpr int kCodeRole = Qt::UserRole;
// Id of the copy's stored row. btnCikar_Click marks a copy in the database only when this is above
// zero.
constexpr int kRowIdRole = Qt::UserRole + 1;

// The picture box of the symbol, in twips.
constexpr int kPeanWidth = 2055;
// The drawing surface and the label that shows it are both sized from these constants, so they
// must change together.
constexpr int kPeanHeight = 1215;

// Follows the caller's first line in askSwitchToTitle and starts with its own line break, so that
// line must not end with one.
const QString kSwitchQuestionTail = QStringLiteral(
    "\r\nBu kitaba ait kayıt üzerinde değişiklik yapmak istiyorsanız EVET butonuna"
    "\r\nDeğişiklik yapmadan yeni kayıta  devam etmek istiyrosanız HAYIR butonuna basınız");

void warn(const QString& text, QWidget* parent) { msgBox(text, MsgIcon::Exclamation, MsgButtons::Ok, appTitle(), 0, parent); }
void critical(const QString& text, QWidget* parent) { msgBox(text, MsgIcon::Critical, MsgButtons::Ok, appTitle(), 0, parent); }

QLabel* caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

QLineEdit* lineEdit(int maxLength, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setMaxLength(maxLength);
    return e;
}

// An editable box with the stored values as suggestions. NoInsert keeps typed text out of the
// list; entries come from yenile and addToLookupLists only.
QComboBox* lookupCombo(QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCompleter(nullptr); // a typed name stays as typed until a list entry is chosen
    c->setMinimumWidth(220);
    return c;
}

// In a dialog a push button is auto-default unless told otherwise, and Enter in a field could then
// press it. onFocusIn makes btnEkle the default by hand while the copy number box has the focus.
QPushButton* button(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

// Keeps a multi-line box within its length limit while it is typed or pasted into.
void limitPlainText(QPlainTextEdit* box, int maxLength)
{
    // QPlainTextEdit has no length limit of its own. Pasting 300 characters into a box limited to
    // 255 keeps the first 255. The blocker stops setPlainText from calling this handler again, and
    // the cursor is moved back because setPlainText puts it at the start.
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxLength] {
        const QString t = box->toPlainText();
        if (t.size() <= maxLength) return;
        QSignalBlocker block(box);
        box->setPlainText(t.left(maxLength));
        box->moveCursor(QTextCursor::End);
    });
}

// The keys of the window's key table other than Esc (see Form_KeyDown).
bool isWindowKey(int key, Qt::KeyboardModifiers mods)
{
    // Decides which keys an open list gives up to the window. It has to keep step with
    // Form_KeyDown: a key added only there would do nothing while a list is open.
    switch (key) {
    case Qt::Key_F1: case Qt::Key_F2: case Qt::Key_F3: case Qt::Key_F5: case Qt::Key_F6: case Qt::Key_F7:
    case Qt::Key_F8: case Qt::Key_F9: case Qt::Key_F10: case Qt::Key_F11: case Qt::Key_F12:
        return true;
    case Qt::Key_5: case Qt::Key_A: case Qt::Key_E: case Qt::Key_R: case Qt::Key_Y:
        return bool(mods & Qt::ControlModifier);
    default:
        return false;
    }
}

} // namespace

// These texts are also the keys under which the options are kept in the settings file, so changing
// one, even its ampersand, loses the stored choice. The position carries the meaning: 0 starts a
// new title after a save, 1 to 3 keep type, author and publisher, 4 to 6 preset the loan flags, 7
// marks for the basket, 8 numbers a single copy.
const std::array<QString, 9>& frmKitapKayit::hizliCaptions()
{
    static const std::array<QString, 9> captions = {
        QStringLiteral("Kaydet ve &Yeni kayıt aç"),
        QStringLiteral("Kitap Türü Bilgisini Değiştirme"),
        QStringLiteral("Kitap Yazarı Bilgisini Değiştirme"),
        QStringLiteral("Yayınevi Bilgisini Değiştirme"),
        QStringLiteral("Ödünç Verilemez işaretli olsun"),
        QStringLiteral("Fotokopi İçin Verilemez işaretli olsun"),
        QStringLiteral("Sadece VIP Üye  işaretli olsun"),
        QStringLiteral("Aktif Kayıtı İşlem Sepetine Gönder"),
        QStringLiteral("Tek Kayıtlar için Sıra Numarasını otomatik ver"),
    };
    return captions;
}

frmKitapKayit::frmKitapKayit(QWidget* parent)
    : QDialog(parent), m_peanSurface(std::make_unique<ImageSurface>(kPeanWidth, kPeanHeight))
{
    setObjectName(QStringLiteral("frmKitapKayit"));
    setWindowTitle(QStringLiteral("Kitap Kayıt"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Held in a function member and tested before each call in bar_ButtonClick, so what opens the
    // finder can be replaced without touching the callers.
    openFinder = [this](int kind, int target, bool deleteMode) {
        frmAra::open(this, quint8(kind), quint8(target), deleteMode);
    };
    // The controls must exist before installKeyPreview runs, as it puts the filter on the children
    // it finds.
    buildUi();
    installKeyPreview(this);
    // A list dropped down from a box takes the keys while it is open (the shelf list opens by
    // itself); the window's keys must reach it too.
    m_listPopups = {m_shelfList->popup(), cmbDolap->view(), cmbKitaptur->view(), cmbYazar->view(), cmbYayinevi->view()};
    for (QWidget* p : m_listPopups) p->installEventFilter(this);
}

// Defined here, where ImageSurface is a complete type, because the unique_ptr member needs that to
// delete the surface.
frmKitapKayit::~frmKitapKayit() = default;

// Creates the controls, sets the order of the Tab key and connects the signals last, so nothing
// set up here runs a handler. r counts the rows of the left grid and is raised as each row is
// finished.
void frmKitapKayit::buildUi()
{
    auto* root = new QVBoxLayout(this);
    // The window takes the size that its layout asks for and cannot be dragged larger. It adapts
    // when the record date appears or disappears.
    root->setSizeConstraint(QLayout::SetFixedSize);

    // Tool bar.
    bar = new QToolBar(this);
    // Fills barButtons under these names. bar_ButtonClick, aktiflik and Form_KeyDown look the
    // buttons up by them, so a name must be changed in all of these places.
    addToolKeys(bar, {
        {"yeni", QStringLiteral("Yeni[F3]"), QStringLiteral("Yeni Bir Kitap Eklemek için tıklayın")},
        {"duzelt", QStringLiteral("Düzelt[F5]"), QStringLiteral("Kitap Kayıtlarında değişiklik yapmak için tıklayın")},
        {"sil", QStringLiteral("Sil[F9]"), QStringLiteral("kayıtlı bir kitabı silmek için tıklayın")},
        {"kaydet", QStringLiteral("Kaydet[F10]"), QStringLiteral("Verilerinizi kaydetmek için tıklayın")},
        {"vazgec", QStringLiteral("Vazgeç[F12]"), QStringLiteral("Verilerinizi kaydetmeden formu temizlemek için tıklayın")},
        {"Ek5", QStringLiteral("Kitap Kartı (Ek&5)"), QString()},
        {"kapat", QStringLiteral("Kapat[ESC]"), QStringLiteral("Formu kapatmak için tıklayın")},
        {"yardim", QStringLiteral("Yardım [F1]"), QString()},
    }, barButtons, [this](const QString& key) { bar_ButtonClick(key); });
    root->addWidget(bar);

    auto* body = new QHBoxLayout;
    root->addLayout(body);

    // Left: the title.
    auto* left = new QGridLayout;
    body->addLayout(left);
    int r = 0;
    // More than any book number: a longer scan is refused by name at the save, never cut.
    txtBarkod = lineEdit(kNumberBoxLength, this);
    btnBarkod = button(QStringLiteral("Otomatik Kitap Numarası Ver[F6]"), this);
    left->addWidget(caption(QStringLiteral("Barkod Numarası"), this), r, 0);
    left->addWidget(txtBarkod, r, 1);
    left->addWidget(btnBarkod, r, 2);
    ++r;
    chkBarkodKitap = new QCheckBox(QStringLiteral("Barkod numarasını barkod okuyucudan girdim"), this);
    left->addWidget(chkBarkodKitap, r++, 1, 1, 2);
    chkOto = new QCheckBox(QStringLiteral("Tüm Yeni Kayıtlara Otomatik Numara Ver"), this);
    left->addWidget(chkOto, r++, 1, 1, 2);
    cmdOtoSira = button(QStringLiteral("Otomatik Sıra Numarası &Ayarla"), this);
    left->addWidget(cmdOtoSira, r++, 1, 1, 2);

    frameBarkod = new QGroupBox(QStringLiteral("Barkod"), this);
    auto* fb = new QVBoxLayout(frameBarkod);
    pean = new QLabel(frameBarkod);
    pean->setFixedSize(px(kPeanWidth), px(kPeanHeight));
    fb->addWidget(pean);
    left->addWidget(frameBarkod, 0, 3, 4, 1);

    txtISBN = lineEdit(30, this);
    left->addWidget(caption(QStringLiteral("ISBN"), this), r, 0);
    left->addWidget(txtISBN, r++, 1, 1, 2);

    txtKitapAdi = new QPlainTextEdit(this);
    // Tab goes on to the next field here instead of entering a tab character into the title.
    txtKitapAdi->setTabChangesFocus(true);
    txtKitapAdi->setFixedHeight(54);
    limitPlainText(txtKitapAdi, 255);
    left->addWidget(caption(QStringLiteral("Kitabın Adı"), this), r, 0, Qt::AlignTop);
    left->addWidget(txtKitapAdi, r++, 1, 1, 3);
    chkDenetle = new QCheckBox(QStringLiteral("Aynı Kitap Adlarını denetle"), this);
    left->addWidget(chkDenetle, r++, 1, 1, 3);

    cmbKitaptur = lookupCombo(this);
    left->addWidget(caption(QStringLiteral("Kitap Türü"), this), r, 0);
    left->addWidget(cmbKitaptur, r++, 1, 1, 3);
    cmbYazar = lookupCombo(this);
    left->addWidget(caption(QStringLiteral("Kitabın Yazarı"), this), r, 0);
    left->addWidget(cmbYazar, r++, 1, 1, 3);

    txtDno = lineEdit(20, this);
    lblAdet = new QLabel(this);
    lblAdet->setTextFormat(Qt::PlainText);
    lblAdet->setMinimumWidth(40);
    left->addWidget(caption(QStringLiteral("Demirbaş Numarası"), this), r, 0);
    left->addWidget(txtDno, r, 1);
    auto* adet = new QHBoxLayout;
    adet->addWidget(caption(QStringLiteral("Adet"), this));
    adet->addWidget(lblAdet);
    adet->addStretch();
    left->addLayout(adet, r++, 2, 1, 2);

    cmbYayinevi = lookupCombo(this);
    left->addWidget(caption(QStringLiteral("Yayın Evi"), this), r, 0);
    left->addWidget(cmbYayinevi, r++, 1, 1, 3);

    lblKayit18 = caption(QStringLiteral("Kayıt Tarihi"), this);
    dtKayitTar = new QDateEdit(this);
    dtKayitTar->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dtKayitTar->setCalendarPopup(true);
    left->addWidget(lblKayit18, r, 0);
    left->addWidget(dtKayitTar, r++, 1);

    txtBasim = lineEdit(4, this);
    txtSayfa = lineEdit(6, this);
    left->addWidget(caption(QStringLiteral("Basım Yılı"), this), r, 0);
    left->addWidget(txtBasim, r, 1);
    auto* sayfa = new QHBoxLayout;
    sayfa->addWidget(caption(QStringLiteral("Sayfa Sayısı"), this));
    sayfa->addWidget(txtSayfa);
    left->addLayout(sayfa, r++, 2, 1, 2);

    chkSabit = new QCheckBox(QStringLiteral("Ödünç Verilemez"), this);
    chkFotokopi = new QCheckBox(QStringLiteral("Fotokopi İçin Verilemez"), this);
    ChkVIP = new QCheckBox(QStringLiteral("Sadece VIP üyeler alabilir"), this);
    auto* flags = new QHBoxLayout;
    flags->addWidget(chkSabit);
    flags->addWidget(chkFotokopi);
    flags->addWidget(ChkVIP);
    flags->addStretch();
    left->addLayout(flags, r++, 0, 1, 4);

    left->addWidget(caption(QStringLiteral("Kitap İçeriği(Özet açıklama)"), this), r++, 0, 1, 4);
    txtAciklama = new QPlainTextEdit(this);
    txtAciklama->setTabChangesFocus(true);
    txtAciklama->setFixedHeight(90);
    left->addWidget(txtAciklama, r++, 0, 1, 4);
    left->setRowStretch(r, 1);

    // Right: shelf and copies, the range, the quick-entry options.
    auto* right = new QVBoxLayout;
    body->addLayout(right);

    frameRaf = new QGroupBox(QStringLiteral("Raf Bilgileri"), this);
    auto* raf = new QGridLayout(frameRaf);
    cmbDolap = lookupCombo(frameRaf);
    // The completer works on the combo's own model, so shelves added later appear in it. It offers
    // the whole list whatever is typed, and is attached with setWidget rather than as the line
    // edit's completer: it opens only when openShelfList asks, and a chosen entry has to be copied
    // into the box by the connection below.
    m_shelfList = new QCompleter(cmbDolap->model(), cmbDolap);
    m_shelfList->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_shelfList->setCaseSensitivity(Qt::CaseInsensitive);
    m_shelfList->setWidget(cmbDolap->lineEdit());
    connect(m_shelfList, qOverload<const QString&>(&QCompleter::activated), cmbDolap,
            [this](const QString& t) { cmbDolap->setEditText(t); });
    raf->addWidget(caption(QStringLiteral("Bulunduğu Dolap"), frameRaf), 0, 0);
    raf->addWidget(cmbDolap, 0, 1, 1, 2);
    txtSira = lineEdit(10, frameRaf);
    btnEkle = button(QStringLiteral("Listeye &Ekle"), frameRaf);
    raf->addWidget(caption(QStringLiteral("Cilt/Sıra No"), frameRaf), 1, 0);
    raf->addWidget(txtSira, 1, 1);
    raf->addWidget(btnEkle, 1, 2);
    lstSira = new QListWidget(frameRaf);
    lstSira->setSelectionMode(QAbstractItemView::SingleSelection);
    lstSira->setFixedHeight(110);
    raf->addWidget(lstSira, 2, 0, 3, 2);
    chkKayip = new QCheckBox(QStringLiteral("Kayıp"), frameRaf);
    chkYipranmis = new QCheckBox(QStringLiteral("Yıpranmış"), frameRaf);
    raf->addWidget(chkKayip, 2, 2);
    raf->addWidget(chkYipranmis, 3, 2);
    auto* legend = new QGridLayout;
    legend->addWidget(caption(QStringLiteral("Y:"), frameRaf), 0, 0);
    legend->addWidget(caption(QStringLiteral("Yıpranmış Kitaplar"), frameRaf), 0, 1);
    legend->addWidget(caption(QStringLiteral("K:"), frameRaf), 1, 0);
    legend->addWidget(caption(QStringLiteral("Kayıp Kitaplar"), frameRaf), 1, 1);
    legend->addWidget(caption(QStringLiteral("Ö:"), frameRaf), 2, 0);
    legend->addWidget(caption(QStringLiteral("Ödüç Kitaplar"), frameRaf), 2, 1);
    raf->addLayout(legend, 4, 2);
    btnCikar = button(QStringLiteral("Seçileni Listeden Çıkar [Ctrl+R]"), frameRaf);
    raf->addWidget(btnCikar, 5, 0, 1, 2);
    auto* hint = caption(QStringLiteral("Aynı kitaptan birden fazla veya cilt  olarak kaydedecekseniz her kitabın "
                                        "Cilt/sıra numarasını bu alana ayrı ayrı giriniz. "),
                         frameRaf);
    hint->setWordWrap(true);
    hint->setMaximumWidth(380);
    raf->addWidget(hint, 6, 0, 1, 3);
    right->addWidget(frameRaf);

    frameOtoSira = new QGroupBox(QStringLiteral("Otomatik Sıra Numarası"), this);
    auto* oto = new QGridLayout(frameOtoSira);
    txtSabit = lineEdit(30, frameOtoSira);
    txtBsl = lineEdit(30, frameOtoSira);
    txtAdet = lineEdit(30, frameOtoSira);
    oto->addWidget(caption(QStringLiteral("Sabit Kısım"), frameOtoSira), 0, 0);
    oto->addWidget(txtSabit, 0, 1);
    oto->addWidget(caption(QStringLiteral("Başlangıç Numarası"), frameOtoSira), 1, 0);
    oto->addWidget(txtBsl, 1, 1);
    oto->addWidget(caption(QStringLiteral("Eklenecek Kitap Adeti"), frameOtoSira), 2, 0);
    oto->addWidget(txtAdet, 2, 1);
    btnGonder = button(QStringLiteral("Listeye Gönder [F11]"), frameOtoSira);
    oto->addWidget(btnGonder, 3, 1);
    oto->addWidget(caption(QStringLiteral("Sıra Numarası 1 'er artırılarak verilecektir."), frameOtoSira), 4, 0, 1, 2);
    oto->setRowStretch(5, 1);
    // The numbering and the quick-entry options stand side by side under the shelf, so the
    // window keeps to the height of a 768-line screen.
    auto* options = new QHBoxLayout;
    options->addWidget(frameOtoSira, 0);
    right->addLayout(options);

    Frame5 = new QGroupBox(QStringLiteral("Hızlı Kayıt Seçenekleri"), this);
    auto* quick = new QVBoxLayout(Frame5);
    toolIsaret = new QToolBar(Frame5);
    toolIsaret->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    {
        QAction* a = toolIsaret->addAction(QStringLiteral("Tümünü Seç[F7]"));
        setToolIcon(a, ToolIcon::SelectAll);
        a->setToolTip(QStringLiteral("Yaptığınız Ayarlamaları Kaydedin"));
        toolIsaretButtons[QStringLiteral("tumu")] = a;
        connect(a, &QAction::triggered, this, [this] { toolIsaret_ButtonClick(QStringLiteral("tumu")); });
        a = toolIsaret->addAction(QStringLiteral("Tümünü Kaldır[F8]"));
        setToolIcon(a, ToolIcon::SelectNone);
        toolIsaretButtons[QStringLiteral("kaldir")] = a;
        connect(a, &QAction::triggered, this, [this] { toolIsaret_ButtonClick(QStringLiteral("kaldir")); });
    }
    quick->addWidget(toolIsaret);
    // Connected to toggled, so a change made by the "select all" and "clear all" buttons is stored
    // just like a click. Code that only loads the options must block the signals.
    for (int i = 0; i < 9; ++i) {
        chkHizli[size_t(i)] = new QCheckBox(hizliCaptions()[size_t(i)], Frame5);
        quick->addWidget(chkHizli[size_t(i)]);
        connect(chkHizli[size_t(i)], &QCheckBox::toggled, this, [this, i] { chkHizli_Click(i); });
    }
    options->addWidget(Frame5, 0);
    right->addStretch();

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1Panel6 = new QLabel(StatusBar1);
    StatusBar1->addPermanentWidget(StatusBar1Panel6);
    root->addWidget(StatusBar1);

    // The order a librarian types a title in.
    const QList<QWidget*> order = {txtBarkod, txtISBN, txtKitapAdi, cmbKitaptur, cmbYazar, txtDno, cmbYayinevi,
                                   dtKayitTar, txtBasim, txtSayfa, chkSabit, chkFotokopi, ChkVIP, txtAciklama,
                                   cmbDolap, txtSira, btnEkle, lstSira, btnCikar, chkKayip, chkYipranmis,
                                   txtSabit, txtBsl, txtAdet, btnGonder, chkBarkodKitap, chkOto, btnBarkod,
                                   cmdOtoSira, chkDenetle};
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    // Control events.
    connect(btnBarkod, &QPushButton::clicked, this, [this] { btnBarkod_Click(); });
    connect(cmdOtoSira, &QPushButton::clicked, this, [this] { cmdOtoSira_Click(); });
    connect(chkOto, &QCheckBox::toggled, this, [this] { chkOto_Click(); });
    connect(chkDenetle, &QCheckBox::toggled, this, [this] { chkDenetle_Click(); });
    connect(chkBarkodKitap, &QCheckBox::toggled, this, [this] { chkBarkodKitap_Click(); });
    connect(btnEkle, &QPushButton::clicked, this, [this] { btnEkle_Click(); });
    connect(btnGonder, &QPushButton::clicked, this, [this] { btnGonder_Click(); });
    connect(btnCikar, &QPushButton::clicked, this, [this] { btnCikar_Click(); });
    // Both signals are needed: the first covers the keyboard and selections made by code, the
    // second a click on the copy that is already selected.
    connect(lstSira, &QListWidget::itemSelectionChanged, this, [this] { lstSira_Click(); });
    connect(lstSira, &QListWidget::itemClicked, this, [this] { lstSira_Click(); });
    connect(chkKayip, &QCheckBox::toggled, this, [this] { chkKayip_Click(); });
    connect(chkYipranmis, &QCheckBox::toggled, this, [this] { chkYipranmis_Click(); });
    // The add button follows the text, so clearing the box after a copy is added disables it
    // again.
    connect(txtSira, &QLineEdit::textChanged, this, [this](const QString& t) { btnEkle->setEnabled(!t.isEmpty()); });
    connect(txtBsl, &QLineEdit::textChanged, this, [this] { keepDigitsAndComma(txtBsl); });
    // A book barred from photocopying is also barred from loan: ticking this box ticks chkSabit,
    // and unticking chkSabit below clears this one. Outside the handlers the pair therefore never
    // stands as photocopy barred and loan allowed.
    connect(chkFotokopi, &QCheckBox::toggled, this, [this](bool on) {
        if (on) chkSabit->setChecked(true);
    });
    connect(chkSabit, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) chkFotokopi->setChecked(false);
    });
    // Cuts shelf and type to 50 characters as they are typed. setEditText emits the signal once
    // more, but the cut text passes the test and the chain ends. Author and publisher are
    // shortened in onFocusIn, and kaydet checks the four boxes again.
    for (QComboBox* c : {cmbDolap, cmbKitaptur}) {
        connect(c, &QComboBox::editTextChanged, this, [c](const QString& t) {
            if (t.size() > 50) c->setEditText(t.left(50));
        });
    }
}

// Watches the window and the children it has at this moment, at any depth. The drop-down lists are
// added separately in the constructor.
void frmKitapKayit::installKeyPreview(QWidget* w)
{
    w->installEventFilter(this);
    for (QWidget* child : w->findChildren<QWidget*>()) child->installEventFilter(this);
}


const QImage& frmKitapKayit::peanImage() const { return m_peanSurface->image(); }

// ---------------------------------------------------------------- events

void frmKitapKayit::showEvent(QShowEvent* e)
{
    // kayityukle may already have loaded the window before it is shown; the test keeps the title
    // it put there.
    if (!m_loaded) Form_Load();
    QDialog::showEvent(e);
}

// In a QDialog the close button, Esc and accept all end in done, so the clean-up stands here once.
// It runs before the base class hides the window.
void frmKitapKayit::done(int r)
{
    if (m_loaded) Form_Unload();
    QDialog::done(r);
}

// Sees the events of the window, its controls and the open lists before they do. It sends keys to
// Form_KeyDown and turns focus changes into the checks made on entering and leaving a field.
bool frmKitapKayit::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(event);
        // An open list receives the keys in place of its box, so it needs a path of its own.
        const bool inList = m_listPopups.contains(qobject_cast<QWidget*>(watched));
        if (inList && ke->key() == Qt::Key_Escape) break; // Esc closes the open list first
        if (inList) {
            // Closed before the key acts, so that an action which disables the box finds no list open.
            const int key = ke->key();
            const Qt::KeyboardModifiers mods = ke->modifiers();
            if (!isWindowKey(key, mods)) break;
            // The shelf list belongs to a completer and the other lists to their combos, so they
            // are closed in different ways.
            m_shelfList->popup()->hide();
            for (QComboBox* c : {cmbDolap, cmbKitaptur, cmbYazar, cmbYayinevi})
                if (c->view()->isVisible()) c->hidePopup();
            Form_KeyDown(key, mods);
            return true;
        }
        // The keys of the number box tell a scanner's run from a person's typing.
        if (watched == txtBarkod) m_numberScanned = m_scanRun.feed(*ke) == ScanRun::Step::ScanEnter;
        // The window's keys come before the handling of Enter below. Enter is not in that table,
        // so it gets through to it.
        if (Form_KeyDown(ke->key(), ke->modifiers())) return true;
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            if (watched == txtSira) { // "Listeye Ekle" is the default button of the copy number box
                // Taking the key here also keeps the dialog's default button from reacting to the
                // same Enter and adding the copy twice.
                if (btnEkle->isEnabled()) btnEkle_Click();
                return true;
            }
            if (watched == txtBarkod) { // a scanner ends its code with Enter: go on to the next field
                // A scanner that sends a label's UPC-A symbol as its 12 digits read the label itself.
                if (m_numberScanned) txtBarkod->setText(scannedCode(txtBarkod->text()));
                // Moving on makes the number box lose focus, and so runs txtBarkod_LostFocus with
                // its checks while m_numberScanned still holds.
                focusNextChild();
                return true;
            }
        }
        break;
    }
    case QEvent::FocusIn:
        onFocusIn(watched);
        break;
    case QEvent::FocusOut: {
        // Switching to another program or opening a list is not leaving the field. Without this
        // test the question about a number already in use would come up at every such switch.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) onFocusOut(watched);
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmKitapKayit::onFocusIn(QObject* w)
{
    // A counter rather than a flag, because the calls nest: Form_Load raises it and then calls
    // temizle and aktiflik, which raise and lower it themselves. The focus checks resume when it
    // is back at 0.
    if (m_suppressFocus) return;
    if (w == txtSira) {
        btnEkle->setDefault(true);
    } else if (w == cmbDolap) {
        // The shelf list opens as a list of suggestions, so typing a new shelf still goes into the box.
        if (cmbDolap->count() > 0 && !m_shelfList->popup()->isVisible())
            QTimer::singleShot(0, cmbDolap, [this] {
                // The timer runs after the focus change is finished. By then the focus may have
                // moved on, and opening the list would take the keys away from the next field.
                if (cmbDolap->hasFocus()) openShelfList();
            });
    } else if (w == cmbYayinevi) {
        if (cmbYayinevi->currentText().size() > 50) cmbYayinevi->setEditText(cmbYayinevi->currentText().left(50));
    } else if (w == cmbYazar) {
        if (cmbYazar->currentText().size() > 40) cmbYazar->setEditText(cmbYazar->currentText().left(40));
    }
}

// The list of stored shelves opens beside the shelf box, never over the copy number box
// and the copy list below it where the librarian goes next: to the right of the box where
// the screen has room, else to its left (over the fields already passed), else above it.
// No suggestion is chosen until the librarian moves to one (Down, Up or a click), so Enter
// keeps a new shelf as typed.
void frmKitapKayit::openShelfList()
{
    QAbstractItemView* list = m_shelfList->popup();
    const QRect box(cmbDolap->mapToGlobal(QPoint(0, 0)), cmbDolap->size());
    const QRect screen = cmbDolap->screen()->availableGeometry();
    const int width = box.width();
    // Estimates the height for the case that the list goes above the box: with 20 shelves, 7
    // visible entries and rows of 18 pixels it is 18 * 7 + 6 = 132, the 6 leaving room for the
    // frame.
    const int rows = qMin(m_shelfList->maxVisibleItems(), m_shelfList->completionModel()->rowCount());
    const int height = list->sizeHintForRow(0) * rows + 6;
    // Right of the box first. On a screen 1280 wide, a box 220 wide starting at 900 would put the
    // list at 1120 and its end at 1340, so the next line moves it left to 680. Only if that lies
    // off the screen does it go above.
    QPoint topLeft(box.right() + 1, box.top());
    if (topLeft.x() + width > screen.right() + 1) topLeft = QPoint(box.left() - width, box.top());
    if (topLeft.x() < screen.left()) topLeft = QPoint(box.left(), box.top() - height);
    // The list opens below the rectangle it is given: a line one pixel high at its top.
    QLineEdit* edit = cmbDolap->lineEdit();
    // complete expects a rectangle in the coordinates of the completer's widget, which is the line
    // edit and not the combo.
    m_shelfList->complete(QRect(edit->mapFromGlobal(topLeft), QSize(width, 1)));
    list->setCurrentIndex(QModelIndex());
    list->clearSelection();
}

// Runs the check that belongs to the field being left. Number and title have their own handlers,
// while the lookup boxes only get the letter case from the settings.
void frmKitapKayit::onFocusOut(QObject* w)
{
    if (m_suppressFocus) return;
    auto* widget = qobject_cast<QWidget*>(w);
    if (!widget || !widget->isEnabled()) return; // disabling a control is no leaving
    if (w == txtSira) {
        btnEkle->setDefault(false);
    } else if (w == txtBarkod) {
        txtBarkod_LostFocus();
    } else if (w == txtKitapAdi) {
        txtKitapAdi_LostFocus();
    } else {
        for (QComboBox* c : {cmbDolap, cmbKitaptur, cmbYayinevi, cmbYazar}) {
            if (w != c) continue;
            const QString t = c->currentText();
            const QString cased = applyTextCase(t, textCaseMode);
            // Set only when the case changes something, so an unchanged text emits no signal and
            // keeps its cursor.
            if (cased != t) c->setEditText(cased);
        }
    }
}

// The window's key table. True means that the key is used up, whether or not it did anything, so a
// key whose button is disabled does not reach the focused field either.
bool frmKitapKayit::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    auto press = [this](const char* k) {
        // The lookup by brackets creates an empty entry for an unknown name, which the next line
        // would then follow as a null pointer. The names used below must be those given to
        // addToolKeys.
        QAction* a = barButtons[QString::fromLatin1(k)];
        if (a->isEnabled() && a->isVisible()) bar_ButtonClick(QString::fromLatin1(k));
        return true;
    };
    // Function keys act whatever modifier is held with them.
    switch (key) {
    case Qt::Key_F1: showHelp(QStringLiteral("frmKitapKayit")); return true;
    // Taken without an action, so F2 does nothing in the fields.
    case Qt::Key_F2: return true;
    case Qt::Key_F3: return press("yeni");
    case Qt::Key_F5: return press("duzelt");
    case Qt::Key_F9: return press("sil");
    case Qt::Key_F10: return press("kaydet");
    case Qt::Key_F12: return press("vazgec");
    case Qt::Key_F6:
        if (btnBarkod->isEnabled()) btnBarkod_Click();
        return true;
    case Qt::Key_F7: toolIsaret_ButtonClick(QStringLiteral("tumu")); return true;
    case Qt::Key_F8: toolIsaret_ButtonClick(QStringLiteral("kaldir")); return true;
    case Qt::Key_F11:
        if (btnGonder->isEnabled()) btnGonder_Click();
        return true;
    case Qt::Key_Escape: done(QDialog::Rejected); return true;
    default: break;
    }
    // The letters below act only with Ctrl; without it they are ordinary typing.
    if (!(modifiers & Qt::ControlModifier)) return false;
    switch (key) {
    case Qt::Key_5:
        if (barButtons[QStringLiteral("Ek5")]->isVisible()) bar_ButtonClick(QStringLiteral("Ek5"));
        return true;
    case Qt::Key_A: cmdOtoSira_Click(); return true;
    case Qt::Key_E:
        if (btnEkle->isEnabled()) btnEkle_Click();
        return true;
    case Qt::Key_R:
        if (btnCikar->isEnabled()) btnCikar_Click();
        return true;
    // toggle emits the signal, so the option is also written to the settings file.
    case Qt::Key_Y: chkHizli[0]->toggle(); return true;
    default: return false;
    }
}

// ---------------------------------------------------------------- lifecycle

void frmKitapKayit::Form_Load()
{
    // Set before anything else, as kayityukle calls Form_Load when this is false and is itself
    // called at the end of this method.
    m_loaded = true;
    ++m_suppressFocus;
    // Prepares the schema before the first query of this window.
    baglantilar();
    resetControls();
    aktiflik(false);
    {
        // Their handlers write the setting and may put an automatic number in the box; loading the
        // stored choice must do neither.
        QSignalBlocker a(chkOto), b(chkDenetle);
        chkOto->setChecked(regReadDword(RegRoot::CurrentUser, settingsKey(), QStringLiteral("Auto Barkod")) != 0);
        chkDenetle->setChecked(regReadDword(RegRoot::CurrentUser, settingsKey(), QStringLiteral("Denetle")) != 0);
    }
    // The lists and the quick-entry options are filled before temizle, which reads options 1 to 6
    // to decide what to keep and what to tick.
    comboLoad();
    hizliAyarYukle();
    // The idle window is a cleared one: the loan flags the quick-entry options ask for hold
    // for the first new title after opening as they do after every save or cancel.
    temizle();
    // Marks left by an edit that was neither saved nor cancelled.
    if (Database* db = appDb()) TitleStore(*db).releaseTakenOutMarks();
    {
        QSignalBlocker b(chkBarkodKitap);
        chkBarkodKitap->setChecked(liveSettings().chkBarkodKitap);
    }
    --m_suppressFocus;
    // The window was opened for one given title, kno. It is loaded after chkBarkodKitap is set,
    // because that option decides in which form the number is shown.
    if (kayitDuzenle) kayityukle();
    // The card can be printed only when the window was opened from the main window and the user
    // may print.
    barButtons[QStringLiteral("Ek5")]->setVisible(frmTip == QLatin1String("frmMain") && canPrint());
}

// Goes back to the main window if that one opened this window and it still exists; asking Forms
// first avoids creating it just for this. Clearing kayitDuzenle and kno makes the next opening
// start without a title unless its caller sets them.
void frmKitapKayit::Form_Unload()
{
    m_loaded = false;
    if (frmTip == QLatin1String("frmMain") && Forms::loaded<frmMain>()) form<frmMain>().show();
    kayitDuzenle = false;
    kno = 0;
}

// A freshly loaded window: every box empty and unticked, no title, no selection shown yet.
void frmKitapKayit::resetControls()
{
    // Unblocked, this would write "0" over the stored options before hizliAyarYukle has read them.
    for (QCheckBox* c : chkHizli) {
        QSignalBlocker b(c);
        c->setChecked(false);
    }
    // Blocked for the same reason: the handlers of the first two write their settings.
    for (QCheckBox* c : {chkOto, chkDenetle, chkBarkodKitap}) {
        QSignalBlocker b(c);
        c->setChecked(false);
    }
    // Called with the quick-entry options off, so type, author and publisher are emptied as well.
    temizle();
    m_editMode = false;
    m_newRecordMode = false;
    // While this is false, ticking the lost or worn box by code changes no copy. lstSira_Click
    // sets it once the boxes show the selected copy.
    m_copyTogglesArmed = false;
    setSaveCaption(false);
}

void frmKitapKayit::baglantilar()
{
    if (Database* db = appDb()) TitleStore(*db).prepareSchema();
}

// Gives 0 without a database, from which btnBarkod_Click goes on to propose 1.
qint64 frmKitapKayit::counterValue() const
{
    Database* db = appDb();
    return db ? TitleStore(*db).counter() : 0;
}

void frmKitapKayit::comboLoad() { yenile(); }

// Reads the four lookup lists again without disturbing what is typed: clear empties the text and
// adding entries selects the first one, so the text is put back at the end. The signals are
// blocked meanwhile.
void frmKitapKayit::yenile()
{
    Database* db = appDb();
    if (!db) return;
    const TitleStore store(*db);
    const std::pair<QComboBox*, const char*> lists[] = {
        {cmbYayinevi, "yayinevi"}, {cmbYazar, "yazari"}, {cmbKitaptur, "turu"}, {cmbDolap, "dolap"}};
    for (const auto& [combo, column] : lists) {
        const QString keep = combo->currentText();
        QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(store.lookupList(QString::fromLatin1(column)));
        combo->setEditText(keep);
    }
}

// Puts the values just saved into the lists at their sorted places, which spares reading the lists
// again. With "Anı" and "Roman" listed, "Masal" stops at position 1 and goes between them; "roman"
// compares equal to "Roman" and is skipped. Empty values are not listed.
void frmKitapKayit::addToLookupLists(const TitleRecord& title)
{
    const std::pair<QComboBox*, QString> values[] = {{cmbYayinevi, title.yayinevi.trimmed()},
                                                     {cmbYazar, title.yazari.trimmed()},
                                                     {cmbKitaptur, title.turu.trimmed()},
                                                     {cmbDolap, title.dolap.trimmed()}};
    for (const auto& [combo, value] : values) {
        if (value.isEmpty()) continue;
        // The lists hold each value once, in Turkish order without regard to case (TR_CI).
        int at = 0;
        while (at < combo->count() && trCompare(combo->itemText(at), value) < 0) ++at;
        if (at < combo->count() && trCompare(combo->itemText(at), value) == 0) continue;
        const QString keep = combo->currentText();
        QSignalBlocker block(combo);
        combo->insertItem(at, value);
        combo->setEditText(keep);
    }
}

// Switches between the idle window (false) and an entry in progress (true). True also means a new
// title here: kayityukle sets m_newRecordMode back after calling this.
void frmKitapKayit::aktiflik(bool durum)
{
    m_editingOn = durum;
    if (Database* db = appDb()) {
        const qint64 n = TitleStore(*db).titleCount();
        StatusBar1Panel6->setText(QStringLiteral("Toplam Kitap Adeti:") + QString::number(n) + QString(10, QLatin1Char(' ')));
    }
    const QList<QWidget*> fields = {txtBarkod, chkBarkodKitap, btnBarkod, cmdOtoSira, pean, txtISBN, txtKitapAdi,
                                    chkDenetle, cmbKitaptur, cmbYazar, txtDno, cmbYayinevi, dtKayitTar, txtBasim,
                                    txtSayfa, chkSabit, chkFotokopi, ChkVIP, txtAciklama, cmbDolap, txtSira, btnEkle,
                                    lstSira, btnCikar, chkKayip, chkYipranmis, txtSabit, txtBsl, txtAdet, btnGonder};
    // Disabling the field that has the focus moves the focus on. The counter keeps that from being
    // taken for the user leaving the field.
    ++m_suppressFocus;
    for (QWidget* w : fields) w->setEnabled(durum);
    --m_suppressFocus;
    bar->setEnabled(true);
    chkOto->setEnabled(true);
    Frame5->setEnabled(true);
    toolIsaret->setEnabled(true);
    // Enabled with the other fields above, but there is no copy number to add yet; the text of
    // txtSira enables it.
    btnEkle->setEnabled(false);

    // The two groups exclude each other, so an idle window cannot be saved and a running entry
    // cannot be replaced by another without saving or cancelling it.
    for (const char* k : {"yeni", "duzelt", "sil"}) barButtons[QString::fromLatin1(k)]->setEnabled(!durum);
    for (const char* k : {"kaydet", "vazgec"}) barButtons[QString::fromLatin1(k)]->setEnabled(durum);

    // The record date is offered for new titles only, and only if the settings ask for it. It goes
    // back to today each time, and kaydet uses today when the box is hidden.
    const bool showDate = durum && liveSettings().chkKayittar;
    lblKayit18->setVisible(showDate);
    dtKayitTar->setVisible(showDate);
    dtKayitTar->setDate(Clock::today());
    m_newRecordMode = durum;
}

// Empties the form for the next title. Quick-entry options 1 to 3 let type, author and publisher
// stay, for entering a series of similar books. It changes neither kno nor m_editMode; the callers
// do that.
void frmKitapKayit::temizle()
{
    ++m_suppressFocus;
    for (QLineEdit* e : {txtBarkod, txtISBN, txtDno, txtBasim, txtSayfa, txtSira, txtSabit, txtBsl, txtAdet}) e->clear();
    txtKitapAdi->clear();
    txtAciklama->clear();
    cmbDolap->clearEditText();
    if (!chkHizli[1]->isChecked()) cmbKitaptur->clearEditText();
    if (!chkHizli[2]->isChecked()) cmbYazar->clearEditText();
    if (!chkHizli[3]->isChecked()) cmbYayinevi->clearEditText();
    for (QCheckBox* c : {chkSabit, chkFotokopi, ChkVIP, chkKayip, chkYipranmis}) c->setChecked(false);
    lstSira->clear();
    // The presets come after the general unticking. With option 5 on and option 4 off, ticking
    // chkFotokopi ticks chkSabit too, through the connection made in buildUi.
    chkSabit->setChecked(chkHizli[4]->isChecked());
    chkFotokopi->setChecked(chkHizli[5]->isChecked());
    ChkVIP->setChecked(chkHizli[6]->isChecked());
    // What described the previous title.
    lblAdet->clear();
    // These go together with the number box: with m_storedNumber empty, numberUntouched is false
    // and the next number is checked like any other.
    txtBarkodTag.clear();
    m_storedNumber.clear();
    m_shownNumber.clear();
    clearSymbol();
    --m_suppressFocus;
}

// Only the exact text "1" ticks an option, so one that was never stored stays off. The blockers
// keep the loading from writing the values back.
void frmKitapKayit::hizliAyarYukle()
{
    for (size_t i = 0; i < chkHizli.size(); ++i) {
        QSignalBlocker b(chkHizli[i]);
        chkHizli[i]->setChecked(readIni(hizliSection(), hizliCaptions()[i], Paths::settingsIni()) == QLatin1String("1"));
    }
}

// Changes the text only. The button keeps the name "kaydet", and kaydet tells a new title from an
// edit by m_editMode.
void frmKitapKayit::setSaveCaption(bool edit)
{
    barButtons[QStringLiteral("kaydet")]->setText(edit ? QStringLiteral("Değiştir[F10]") : QStringLiteral("Kaydet[F10]"));
}

bool frmKitapKayit::canEditBooks() const { return hasPermission(0); }
bool frmKitapKayit::canPrint() const { return hasPermission(8); }

// ---------------------------------------------------------------- tool bars

void frmKitapKayit::bar_ButtonClick(const QString& key)
{
    // Keys and the step after a save arrive here as well as the buttons, so a disabled or hidden
    // button is refused here. Using find avoids creating an entry for an unknown name.
    auto it = barButtons.find(key);
    if (it == barButtons.end() || !it->second->isEnabled() || !it->second->isVisible()) return;

    if (key == QLatin1String("yeni")) {
        // Comes first, because btnBarkod_Click moves the cursor only into a box that is already
        // enabled.
        aktiflik(true);
        if (chkOto->isChecked()) btnBarkod_Click();
        txtBarkod->setFocus();
        kno = 0;
        m_newRecordMode = true;
        m_editMode = false;
        // aktiflik enabled this with the other fields, but a copy that was never stored cannot be
        // lost.
        chkKayip->setEnabled(false);
        setSaveCaption(false);
    } else if (key == QLatin1String("duzelt")) {
        if (openFinder) openFinder(1, 0, false);
        // Redraws the symbol for whatever the form holds after the finder. The title box is
        // enabled only if editing is on, so the focus moves only then.
        drawBarcodeSymbol();
        if (txtKitapAdi->isEnabled()) txtKitapAdi->setFocus();
    } else if (key == QLatin1String("sil")) {
        if (!canEditBooks()) {
            warn(QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır."), this);
            return;
        }
        if (openFinder) openFinder(1, 0, true);
    } else if (key == QLatin1String("kaydet")) {
        // Opened for one given title, the window closes after a successful save. Otherwise it
        // stays open for the next one, and a failed save leaves it open in both cases.
        if (kaydet() && kayitDuzenle) {
            kayitDuzenle = false;
            done(QDialog::Accepted);
        }
    } else if (key == QLatin1String("vazgec")) {
        // Copies taken out of a stored title are marked in the database at once (see
        // btnCikar_Click), so cancelling has to remove those marks. If that fails, the form stays
        // open and the cancel can be tried again.
        if (m_editMode) {
            Database* db = appDb();
            if (!db || !TitleStore(*db).releaseTakenOutMarks()) {
                showErrorCode(QStringLiteral("KitapVazgec01"));
                return;
            }
        }
        aktiflik(false);
        temizle();
        setSaveCaption(false);
        if (kayitDuzenle) {
            kayitDuzenle = false;
            done(QDialog::Rejected);
        }
    } else if (key == QLatin1String("Ek5")) {
        if (!canPrint()) {
            warn(QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır."), this);
            return;
        }
        ReportRequest rq;
        rq.kind = QStringLiteral("Ek5");
        rq.title = QStringLiteral("Ek-5");
        // The card gets the fields as they stand in the form, saved or not, and in addition the
        // stored row, each column under "kitap." and its name. A title that has not been saved has
        // kno 0 and so brings no stored row.
        rq.params[QStringLiteral("kno")] = kno;
        rq.params[QStringLiteral("txtKitapAdi")] = txtKitapAdi->toPlainText();
        rq.params[QStringLiteral("txtBarkod")] = txtBarkod->text();
        rq.params[QStringLiteral("txtDno")] = txtDno->text();
        rq.params[QStringLiteral("cmbYazar")] = cmbYazar->currentText();
        rq.params[QStringLiteral("kurum")] = liveSettings().txtAyar[0];
        if (Database* db = appDb(); db && kno > 0) {
            ResultSet rs = db->query(QStringLiteral("select * from kitap where id=?"), {kno});
            if (rs.count() == 1)
                for (int c = 0; c < rs.columnCount(); ++c)
                    rq.params[QStringLiteral("kitap.") + rs.columnName(c)] = rs.at(0, c);
        }
        printPreview().showReport(rq);
    } else if (key == QLatin1String("kapat")) {
        done(QDialog::Rejected);
    } else if (key == QLatin1String("yardim")) {
        showHelp(QStringLiteral("frmKitapKayit"));
    }
}

// Covers options 0 to 7. Option 8, the automatic copy number, is left as the user set it. Each
// tick that changes is stored through chkHizli_Click.
void frmKitapKayit::toolIsaret_ButtonClick(const QString& key)
{
    const bool on = key == QLatin1String("tumu");
    if (!on && key != QLatin1String("kaldir")) return;
    for (int i = 0; i <= 7; ++i) chkHizli[size_t(i)]->setChecked(on);
}

void frmKitapKayit::chkHizli_Click(int index)
{
    writeIni(hizliSection(), hizliCaptions()[size_t(index)],
             chkHizli[size_t(index)]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), Paths::settingsIni());
}

// ---------------------------------------------------------------- book number

void frmKitapKayit::btnBarkod_Click()
{
    // Proposes the number after the counter: at 41 it is built from 42. The counter itself does
    // not move here, so asking twice without saving gives the same number.
    txtBarkod->setText(automaticBookNumber(counterValue() + 1, chkBarkodKitap->isChecked()));
    if (txtBarkod->isEnabled()) {
        txtBarkod->setFocus();
        txtBarkod->end(false);
    }
}

// Lets the user continue the numbering elsewhere. Cancelling, an empty answer, the present counter
// value, text that is no number and a value out of range all end without a change.
void frmKitapKayit::cmdOtoSira_Click()
{
    const qint64 current = counterValue();
    const auto answer = dialogs().input(QStringLiteral("Devam ettirmek istediğiniz sıra numarasını giriniz"),
                                        QStringLiteral("Otomatik Sıra numarası"), QString::number(current + 1), this);
    if (!answer) return;
    const QString a = answer->trimmed();
    if (a.isEmpty() || a == QString::number(current)) return;
    bool ok = false;
    const qint64 value = a.toLongLong(&ok);
    if (!ok || value < 0 || value > 999999999999LL) return; // a book number has at most 12 digits
    Database* db = appDb();
    if (!db || !TitleStore(*db).continueCounterAt(value)) {
        showErrorCode(QStringLiteral("OtoSira01"));
        return;
    }
    btnBarkod_Click();
}

// During an entry, ticking the box numbers the title at once. In the idle window the number box is
// disabled, so only the setting is stored.
void frmKitapKayit::chkOto_Click()
{
    regWriteDword(RegRoot::CurrentUser, settingsKey(), QStringLiteral("Auto Barkod"), chkOto->isChecked() ? 1 : 0);
    if (chkOto->isChecked() && txtBarkod->isEnabled()) btnBarkod_Click();
}

void frmKitapKayit::chkDenetle_Click()
{
    regWriteDword(RegRoot::CurrentUser, settingsKey(), QStringLiteral("Denetle"), chkDenetle->isChecked() ? 1 : 0);
    if (chkOto->isChecked() && txtBarkod->isEnabled()) btnBarkod_Click();
}

// Switches the number in the box between its typed form and its scanned form. An empty box needs
// nothing, and the loaded number is always converted from the stored one, so switching back and
// forth cannot wear it down.
void frmKitapKayit::chkBarkodKitap_Click()
{
    const QString t = txtBarkod->text();
    if (t.isEmpty()) return;
    if (numberUntouched()) {
        // The loaded number changes its face only where its printed code reads back to it.
        txtBarkod->setText(bookLookupText(m_storedNumber, chkBarkodKitap->isChecked()));
        // Kept in step with the box, so that changing only the form still counts as an untouched
        // number.
        m_shownNumber = txtBarkod->text();
        return;
    }
    // Only a number that switches without a loss changes its face; any other stays as typed.
    const QString switched = bookNumberSwitched(t, chkBarkodKitap->isChecked());
    if (switched != t) txtBarkod->setText(switched);
}

void frmKitapKayit::drawSymbolText(const QString& thirteen)
{
    drawEan13(thirteen, *m_peanSurface, Ean13Form::Direct);
    pean->setPixmap(QPixmap::fromImage(m_peanSurface->image()));
}

void frmKitapKayit::clearSymbol()
{
    m_peanSurface->clear();
    pean->setPixmap(QPixmap::fromImage(m_peanSurface->image()));
}

// True while an edited title still shows the number it was loaded with. The comparison is with the
// form shown, as that may differ from the stored one; a change typed and then taken back counts as
// untouched again.
bool frmKitapKayit::numberUntouched() const
{
    return m_editMode && !m_storedNumber.isEmpty() && txtBarkod->text() == m_shownNumber;
}

// The symbol of the number in the box as leaving the box draws it: the code its label
// prints under the option in force, none where the label carries the number as text (its
// code would name another book) and none for a number that cannot be stored. An empty box
// leaves the area blank.
void frmKitapKayit::drawBarcodeSymbol()
{
    const QString t = txtBarkod->text().trimmed();
    if (t.isEmpty()) return clearSymbol();
    // An untouched number is taken as stored and needs no check. Any other goes through the same
    // conversion that the save uses, so the symbol agrees with what would be saved.
    const NumberToStore number =
        numberUntouched() ? NumberToStore{m_storedNumber, NumberRefusal::None, {}} : bookNumberToStore(t, chkBarkodKitap->isChecked());
    // What the label prints depends on the stored setting, while how the box is read depends on
    // the tick in this window. The two can differ.
    const std::optional<QString> code =
        number.ok() ? printedBookCode(number.number, liveSettings().chkBarkodKitap) : std::nullopt;
    if (code) drawSymbolText(*code);
    else clearSymbol();
}

// Those a scan or a typed look-up of the box's text finds, and its stored form itself.
QStringList frmKitapKayit::numberForms(const QString& stored) const
{
    // For an untouched number the stored form is the only one searched; reading the box text anew
    // could find a different book.
    if (numberUntouched()) return {m_storedNumber};
    QStringList forms = bookBarcodeLookups(txtBarkod->text(), chkBarkodKitap->isChecked());
    if (!forms.contains(stored)) forms << stored;
    return forms;
}

// Checks the book number when the user leaves its box: first whether it can be stored at all, then
// whether it belongs to another title. kaydet repeats the checks, so clearing or ignoring a
// message here lets no number slip through.
void frmKitapKayit::txtBarkod_LostFocus()
{
    // Reads and clears the flag in one step, so that a scan counts for this one leaving of the box
    // only.
    const bool scanned = std::exchange(m_numberScanned, false);
    // Kept as typed, because the box may be completed further down and the search among several
    // books has to use what was typed.
    const QString typed = txtBarkod->text();
    if (typed.isEmpty()) return;
    // The number is not passed through sanitizeInput: it is only ever bound as a value.
    const bool reader = chkBarkodKitap->isChecked();
    if (numberUntouched()) {
        // Leaving the loaded number untouched keeps it as stored, whatever its form.
        drawBarcodeSymbol();
        txtBarkodTag = m_storedNumber;
    } else {
        const NumberToStore number = bookNumberToStore(txtBarkod->text(), reader);
        txtBarkodTag = number.number;
        if (!number.ok()) {
            // Said at once, and again at the save, of the number as typed: it is never
            // stored cut or changed.
            clearSymbol();
            warn(number.reason, this);
            return;
        }
        txtBarkod->setText(bookNumberAsEntered(txtBarkod->text(), reader));
        drawBarcodeSymbol();
    }

    Database* db = appDb();
    if (!db) return;
    qint64 id = 0;
    // An empty result means that the query failed, 0 that no other title has the number. In an
    // edit the title itself is left out of the search; 0 stands for a new title, which has none to
    // leave out.
    const std::optional<qint64> holder = bookHolder(*db, numberForms(txtBarkodTag), m_editMode ? kno : 0);
    if (holder && *holder == 0 && !numberUntouched()) {
        // Said at once, and again at the save: the number would take over another book's label.
        const std::optional<BookNamed> other = labelTakenOverBy(*db, txtBarkodTag, m_editMode ? kno : 0);
        if (!other) return showErrorCode(QStringLiteral("KitapBarkod01"));
        if (other->id) {
            clearSymbol();
            warn(labelTakenOverText(txtBarkod->text(), *other), this);
            return;
        }
    }
    // Ends here when the query failed or no other title was found, so the questions below always
    // have a title to name.
    if (!foundTitle(holder, &id, QStringLiteral("KitapBarkod01"))) return;
    // A scan reads the label. Typed by hand, a number that is one title's label and another's
    // stored number (as typed, before the box completes it) is asked about, both titles named,
    // before either is offered for editing; İptal leaves the number as "Hayır" does.
    if (!scanned && !numberUntouched()) {
        const std::optional<QList<qint64>> named = booksHolding(*db, bookBarcodeLookups(typed, reader), m_editMode ? kno : 0);
        if (!named) return showErrorCode(QStringLiteral("KitapBarkod01"));
        if (named->size() > 1) {
            const BookChoice choice = chooseAmongBooks(typed, *named, this);
            if (choice.failed) return showErrorCode(QStringLiteral("KitapBarkod01"));
            // No title was picked, so the number is removed and a new one can be entered.
            if (choice.id <= 0) {
                txtBarkod->clear();
                return;
            }
            id = choice.id;
        }
    }
    askSwitchToTitle(QStringLiteral("Girmiş olduğunuz Kitap/Barkod numarası bir başka kitaba aittir"), id, false);
}

// Applies the letter case of the settings and, if the user wants it, looks for another title of
// the same name. kno is left out of the search, so an edited title does not find itself.
void frmKitapKayit::txtKitapAdi_LostFocus()
{
    const QString t = txtKitapAdi->toPlainText();
    const QString cased = applyTextCase(t, textCaseMode);
    if (cased != t) txtKitapAdi->setPlainText(cased);
    if (cased.isEmpty() || !chkDenetle->isChecked()) return;
    // The title is not passed through sanitizeInput: it is bound as a value and stored as typed.
    Database* db = appDb();
    if (!db) return;
    qint64 id = 0;
    if (!foundTitle(TitleStore(*db).titleNamed(cased.trimmed(), kno), &id, QStringLiteral("KitapAdi01"))) return;
    askSwitchToTitle(QStringLiteral("Girmiş olduğunuz Kitap Adı Zaten Kayıtlarda Mevcut"), id, true);
}

// Sorts the three outcomes of a look-up: no value is a failed query and is reported, 0 means
// nothing found, and an id above 0 is passed on with true.
bool frmKitapKayit::foundTitle(const std::optional<qint64>& found, qint64* id, const QString& errorCode)
{
    if (!found) {
        showErrorCode(errorCode);
        return false;
    }
    *id = *found;
    return *id > 0;
}

// Asks whether to edit the title found instead. "Yes" replaces the form with that title and so
// drops what was typed; "No" clears only the field that clashed. titleBox tells which of the two
// fields that was.
void frmKitapKayit::askSwitchToTitle(const QString& firstLine, qint64 id, bool titleBox)
{
    const MsgResult r = msgBox(firstLine + kSwitchQuestionTail, MsgIcon::Exclamation, MsgButtons::YesNo,
                               QStringLiteral("Kayıt Düzeltme"), 1, this);
    if (r == MsgResult::Yes) {
        // kayityukle loads whatever kno names, so it is set first.
        kno = id;
        kayityukle();
        drawBarcodeSymbol(); // the symbol of the title now shown, never of the number typed
        txtSira->setFocus();
    } else if (titleBox) {
        txtKitapAdi->clear();
    } else {
        txtBarkod->clear();
    }
}

// ---------------------------------------------------------------- loading

void frmKitapKayit::kayityukle()
{
    if (!m_loaded) Form_Load();
    Database* db = appDb();
    if (!db) return;
    const std::optional<StoredTitle> stored = TitleStore(*db).load(kno);
    if (!stored) return; // no such title: the window stays as it was
    const TitleRecord& t = stored->record;
    // The boxes are filled by code from here on; the counter keeps the focus moves this causes
    // from starting the checks on number and title.
    ++m_suppressFocus;
    // A number stored in another form than the option's (letters, no leading "0", fewer
    // than 13 characters) is shown as stored: converted, it would name another number.
    txtBarkod->setText(bookLookupText(t.barkod, chkBarkodKitap->isChecked()));
    m_storedNumber = t.barkod;
    // Read back from the box rather than from the computed text, as numberUntouched compares with
    // what the box really holds.
    m_shownNumber = txtBarkod->text();
    txtKitapAdi->setPlainText(t.adi);
    txtISBN->setText(t.isbn);
    cmbYazar->setEditText(t.yazari);
    cmbYayinevi->setEditText(t.yayinevi);
    txtBasim->setText(stored->basimText);
    txtDno->setText(t.demirbas);
    cmbDolap->setEditText(t.dolap);
    cmbKitaptur->setEditText(t.turu);
    txtAciklama->setPlainText(t.aciklama);
    txtSayfa->setText(stored->sayfaText);
    lblAdet->setText(stored->adetText);
    chkFotokopi->setChecked(t.fotokopi);
    chkSabit->setChecked(t.sabit);
    ChkVIP->setChecked(t.vip);

    lstSira->clear();
    // The text joins the copy number and its marks for the reader, while code and row id travel
    // with the item for later changes and for the save.
    for (const StoredTitle::Copy& c : stored->copies)
        addCopyItem(c.number + copyStatusSuffix(c.onLoan, c.lost, c.worn), copyStatusCode(c.onLoan, c.lost, c.worn),
                    c.rowId);
    lstSira->setCurrentRow(-1);

    // Has to come before the lines below: it sets m_newRecordMode and may show the record date,
    // both of which are wrong for a stored title and are put right here.
    aktiflik(true);
    m_editMode = true;
    m_newRecordMode = false;
    lblKayit18->hide();
    dtKayitTar->hide();
    setSaveCaption(true);
    --m_suppressFocus;
}

// ---------------------------------------------------------------- copy list

std::vector<frmKitapKayit::CopyItem> frmKitapKayit::copyItems() const
{
    // A plain copy of the list for the save. The texts still carry their marks, which kaydet
    // removes with copyNumberOf.
    std::vector<CopyItem> items;
    for (int i = 0; i < lstSira->count(); ++i) {
        const QListWidgetItem* it = lstSira->item(i);
        items.push_back({it->text(), it->data(kCodeRole).toInt(), it->data(kRowIdRole).toLongLong()});
    }
    return items;
}

// Goes by the selection and not by the current row, as a list can have a current row with nothing
// selected. -1 stands for no selection.
int frmKitapKayit::selectedCopy() const
{
    const auto sel = lstSira->selectedItems();
    return sel.isEmpty() ? -1 : lstSira->row(sel.first());
}

// The list owns the item from here on and deletes it when it is cleared. An item taken out with
// takeItem must be deleted by the caller.
void frmKitapKayit::addCopyItem(const QString& text, int code, qint64 rowId)
{
    auto* it = new QListWidgetItem(text);
    it->setData(kCodeRole, code);
    it->setData(kRowIdRole, rowId);
    lstSira->addItem(it);
}

void frmKitapKayit::setItemCode(int row, int code) { lstSira->item(row)->setData(kCodeRole, code); }

// Adds the copy number in the box to the list. It is compared without marks, so 5 is refused when
// the list already has a 5 marked as lost or worn. An empty number ends without a message.
void frmKitapKayit::btnEkle_Click()
{
    const QString cleaned = copyNumberOf(txtSira->text());
    if (cleaned != txtSira->text()) txtSira->setText(cleaned);
    const QString t = cleaned.trimmed();
    if (t.isEmpty()) return;
    for (int i = 0; i < lstSira->count(); ++i) {
        const QString itemText = lstSira->item(i)->text();
        if (copyNumberOf(itemText).trimmed() == t || itemText == t) {
            critical(QStringLiteral("Bu kitap zaten listede mevcut"), this);
            return;
        }
    }
    // Code 2 stands for a copy added to a title that is already stored, code 0 for a copy of a new
    // title.
    addCopyItem(t, m_editMode ? 2 : 0);
    txtSira->clear();
    // Selecting the new item first sets the boxes to its own status, which is not worn yet.
    // applyWornToggle then adds the mark, as if the user had ticked the box for this copy.
    if (chkYipranmis->isChecked()) {
        lstSira->setCurrentRow(lstSira->count() - 1);
        lstSira_Click();
        applyWornToggle();
    }
}

// Adds a run of copies, such as prefix A with 5 to 7 giving A5, A6 and A7. If A6 is already listed
// only the other two are added, without a message. A missing start or count, or a range outside
// the limits, adds nothing at all.
void frmKitapKayit::btnGonder_Click()
{
    const int before = lstSira->count();
    txtBsl->setText(copyNumberOf(txtBsl->text()));
    txtAdet->setText(copyNumberOf(txtAdet->text()));
    if (txtBsl->text().trimmed().isEmpty()) {
        warn(QStringLiteral("Lütfen Başlangıç numarasını giriniz"), this);
        txtBsl->setFocus();
        return;
    }
    if (txtAdet->text().trimmed().isEmpty()) {
        warn(QStringLiteral("Lütfen kaç adet gireceğinizi yazınız"), this);
        txtAdet->setFocus();
        return;
    }
    const CopyRange range = copyRangeOf(txtBsl->text(), txtAdet->text());
    if (!range.fits) {
        warn(QStringLiteral("Sıra numaraları 0 ile %1 arasında olmalıdır. "
                            "Lütfen başlangıç numarasını ve eklenecek kitap adetini kontrol ediniz.")
                 .arg(kMaxCopyRangeNumber),
             this);
        txtAdet->setFocus();
        return;
    }
    // Only the copies listed before this run are collected: numbers within one run differ from
    // each other, so they need no check among themselves.
    QSet<QString> present;
    for (int i = 0; i < before; ++i) present.insert(copyNumberOf(lstSira->item(i)->text()).trimmed());
    const QString prefix = txtSabit->text().trimmed();
    for (qint64 n = range.first; n <= range.last; ++n) {
        const QString name = prefix + QString::number(n);
        if (present.contains(name)) continue;
        addCopyItem(name, m_editMode ? 2 : 0);
    }
}

// Takes the selected copy out of the list. With a single copy in the list no selection is needed.
// A copy on loan is refused, since its loan has to be ended first.
void frmKitapKayit::btnCikar_Click()
{
    if (lstSira->count() == 0) return;
    int row = selectedCopy();
    if (row < 0) {
        if (lstSira->count() != 1) {
            msgBox(QStringLiteral("Lütfen listeden seçim yapınız"), MsgIcon::Critical, MsgButtons::Ok,
                   QStringLiteral("Hata"), 0, this);
            return;
        }
        lstSira->setCurrentRow(0);
        row = 0;
    }
    QListWidgetItem* it = lstSira->item(row);
    const int code = it->data(kCodeRole).toInt();
    if (copycode::isOnLoan(code)) {
        warn(it->text() + QStringLiteral(" sıra numaralı kitap ödünç verilmiş durumda. Bu kaydı silemezsiniz.\r\n"
                                         "Silmek için önce geri alma işlemi uygulayınız\r\n"
                                         "Eğer kitap kaybolmuş ise Kitap Kayıp işlemi yapınız"),
             this);
        return;
    }
    const qint64 rowId = it->data(kRowIdRole).toLongLong();
    // Copies added in this session exist only in the list, so nothing has to be marked for them.
    // If marking a stored copy fails, it also stays in the list, and list and database still
    // agree.
    if (m_editMode && !copycode::isNewInEdit(code) && rowId > 0) {
        // The stored copy is marked by its own row; the next save deletes it, a cancel takes the mark back.
        Database* db = appDb();
        if (!db || !TitleStore(*db).markCopyTakenOut(rowId, kno)) {
            showErrorCode(QStringLiteral("KitapCikar01"));
            return;
        }
    }
    // Taking the item out leaves nothing selected; no other copy is shown in the mark boxes.
    QSignalBlocker block(lstSira);
    // takeItem hands the item over to the caller, so it is deleted here.
    delete lstSira->takeItem(row);
    lstSira->clearSelection();
    lstSira->setCurrentRow(-1);
}

// Shows the status of the selected copy in the two mark boxes. Their handlers are disarmed
// meanwhile, or setting the boxes would be taken for the user changing the copy.
void frmKitapKayit::lstSira_Click()
{
    const int row = selectedCopy();
    if (row < 0) return;
    m_copyTogglesArmed = false;
    const int code = lstSira->item(row)->data(kCodeRole).toInt();
    chkKayip->setChecked(copycode::isLost(code));
    // The codes from 7 upwards are the worn ones; applyWornToggle sets the (Y) mark for 7, 8 and
    // 9.
    chkYipranmis->setChecked(code >= 7);
    // Only a stored copy can be reported lost, so the box is off for a new title and for copies
    // added during an edit.
    chkKayip->setEnabled(!m_newRecordMode && !copycode::isNewInEdit(code));
    m_copyTogglesArmed = true;
}

// Handles the lost box. The first line runs at every change, even one made by code, because a lost
// copy cannot be marked worn; the rest needs an armed box, a selected copy and a title being
// edited.
void frmKitapKayit::chkKayip_Click()
{
    chkYipranmis->setEnabled(m_editingOn && !m_newRecordMode && !chkKayip->isChecked());
    const int row = selectedCopy();
    if (!m_copyTogglesArmed || row < 0 || !m_editMode) return;
    QListWidgetItem* it = lstSira->item(row);
    const int code = it->data(kCodeRole).toInt();
    if (chkKayip->isChecked() && (m_newRecordMode || copycode::isNewInEdit(code))) {
        critical(QStringLiteral("Yeni eklenen kayıtı kayboldu olarak işaretleyemezsiniz."), this);
        {
            // Unticking with signals blocked keeps this handler from running a second time.
            QSignalBlocker b(chkKayip);
            chkKayip->setChecked(false);
        }
        chkYipranmis->setEnabled(m_editingOn && !m_newRecordMode);
        return;
    }
    // An empty result means that this status has no lost counterpart, and the copy stays as it is.
    const auto next = lostToggledCode(code);
    if (!next) return;
    setItemCode(row, *next);
    // Code and text change together: the mark is added when the new code is a lost one and removed
    // otherwise. lstSira_Click then brings the boxes in line with the new code.
    it->setText(withMark(it->text(), QStringLiteral("(K)"), copycode::isLost(*next)));
    lstSira_Click();
}

// Reacts to the user's ticks only. Unlike the lost mark it does not ask for an edit, so copies of
// a new title can be marked worn too.
void frmKitapKayit::chkYipranmis_Click()
{
    if (!m_copyTogglesArmed) return;
    applyWornToggle();
}

// Shared by the worn box and btnEkle_Click. It switches the selected copy between worn and not
// worn, and does nothing without a selection.
void frmKitapKayit::applyWornToggle()
{
    if (chkKayip->isChecked()) chkYipranmis->setEnabled(false);
    const int row = selectedCopy();
    if (row < 0) return;
    QListWidgetItem* it = lstSira->item(row);
    const int code = it->data(kCodeRole).toInt();
    // Codes 5 and 6 belong to lost copies, which cannot be worn at the same time.
    if (code == 5 || code == 6) {
        critical(QStringLiteral("Seçilen kitap kayıp. İşlem Yapılamaz"), this);
        return;
    }
    const auto next = wornToggledCode(code);
    if (!next) return;
    setItemCode(row, *next);
    it->setText(withMark(it->text(), QStringLiteral("(Y)"), *next == 7 || *next == 8 || *next == 9));
    lstSira_Click();
}

// ---------------------------------------------------------------- saving

bool frmKitapKayit::kaydet()
{
    // Saves the form and returns true only after the data is stored. The checks run from the cheap
    // ones on the fields to those that query the database, and the first failure ends the save
    // with the form still filled. A title may have passed the checks made on leaving the fields
    // and still fail here, as other records can change in between.
    if (!canEditBooks()) {
        warn(QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır."), this);
        return false;
    }
    // 1-2. Number and title.
    if (txtBarkod->text().trimmed().isEmpty()) {
        warn(QStringLiteral("Lütfen Kitabın Barkod Numarasını Giriniz."), this);
        txtBarkod->setFocus();
        return false;
    }
    if (txtKitapAdi->toPlainText().trimmed().isEmpty()) {
        warn(QStringLiteral("Lütfen Kitabın Adını Giriniz."), this);
        txtKitapAdi->setFocus();
        return false;
    }
    // The lookup boxes take any text; their columns do not.
    const std::tuple<QComboBox*, int, QString> limits[] = {
        {cmbYazar, 40, QStringLiteral("Kitabın Yazarı")},
        {cmbYayinevi, 50, QStringLiteral("Yayın Evi")},
        {cmbKitaptur, 50, QStringLiteral("Kitap Türü")},
        {cmbDolap, 50, QStringLiteral("Bulunduğu Dolap")},
    };
    for (const auto& [combo, max, name] : limits) {
        // Measured without the blanks at the ends: an author of 41 letters is refused, one of 40
        // letters followed by blanks is not.
        if (combo->currentText().trimmed().size() > max) {
            warn(name + QStringLiteral(" en fazla ") + QString::number(max) + QStringLiteral(" karakter olabilir."), this);
            combo->setFocus();
            return false;
        }
    }
    // 3. A copy to save.
    if (txtSira->text().trimmed().isEmpty() && lstSira->count() == 0) {
        // Option 8 gives a title without any copy a single one numbered 1. Without the option the
        // user has to enter a number.
        if (!chkHizli[8]->isChecked()) {
            warn(QStringLiteral("Lütfen Kitabın Sıra Numarasını Giriniz."), this);
            txtSira->setFocus();
            return false;
        }
        // In an edit the copy is new to the title, so it gets its own row.
        addCopyItem(QStringLiteral("1"), m_editMode ? 2 : 0);
    }
    // 4. The stored form; with the reader option the box shows the completed code. An
    // edited title whose number box was not changed keeps its number exactly as stored.
    const bool reader = chkBarkodKitap->isChecked();
    // Taken once, before the box is rewritten below, since numberUntouched compares with the text
    // that the box holds at the time of the call.
    const bool untouched = numberUntouched();
    const NumberToStore number =
        untouched ? NumberToStore{m_storedNumber, NumberRefusal::None, {}} : bookNumberToStore(txtBarkod->text(), reader);
    if (!number.ok()) {
        warn(number.reason, this);
        txtBarkod->setFocus();
        return false;
    }
    if (!untouched) txtBarkod->setText(bookNumberAsEntered(txtBarkod->text(), reader));
    const QString barkod = number.number;

    Database* db = appDb();
    if (!db) {
        showErrorCode(QStringLiteral("KitapKaydet01"));
        return false;
    }
    TitleStore store(*db);
    // 0 stands for a new title. In an edit, the id keeps the title from being reported as the
    // holder of its own number.
    const qint64 editId = m_editMode ? kno : 0;
    const QString takenText = QStringLiteral("Girmiş olduğunuz barkod numarası veya kitap numarası bir başka kitaba aittir. "
                                             "Lütfen bilgilerinizi kontrol ediniz.");
    // 5. Nor may the number be what another book's printed label is read as first: that label
    // would then lend this book (named first, as a scan of that label is also its number).
    // A number kept as stored is left as it is.
    if (!untouched) {
        // Three outcomes: no value means the query failed, a value without an id means that no
        // label is affected, and one with an id names the other book for the message.
        const std::optional<BookNamed> other = labelTakenOverBy(*db, barkod, editId);
        if (!other) {
            showErrorCode(QStringLiteral("KitapKaydet01"));
            return false;
        }
        if (other->id) {
            warn(labelTakenOverText(txtBarkod->text(), *other), this);
            txtBarkod->setFocus();
            return false;
        }
    }
    // Uniqueness among titles that are not deleted: no other title may be the one that the
    // number, scanned or typed, would find.
    const std::optional<qint64> taken = bookHolder(*db, numberForms(barkod), editId);
    if (!taken) {
        showErrorCode(QStringLiteral("KitapKaydet01"));
        return false;
    }
    if (*taken) {
        warn(takenText, this);
        return false;
    }
    // 6. A copy number still standing in its box.
    if (!txtSira->text().trimmed().isEmpty()) btnEkle_Click();

    // 7-11. The title, the counter and the copies in one transaction; the window changes only after the commit.
    TitleRecord title;
    title.barkod = barkod;
    title.adi = txtKitapAdi->toPlainText();
    title.isbn = txtISBN->text();
    title.yazari = cmbYazar->currentText();
    title.yayinevi = cmbYayinevi->currentText();
    title.turu = cmbKitaptur->currentText();
    // The year box takes any text, but the column holds a whole number: a leading number of 249.6
    // would be stored as 250. The page count below is treated the same way.
    title.basim = qint64(std::llround(leadingNumber(txtBasim->text())));
    title.demirbas = txtDno->text();
    title.dolap = cmbDolap->currentText();
    title.olusturan = currentUserLabel;
    // isHidden tells whether the box itself was hidden, as aktiflik and kayityukle do, and does
    // not depend on whether the window is on screen; isVisible would.
    title.kayittar = !dtKayitTar->isHidden() ? dtKayitTar->date() : Clock::today();
    title.aciklama = txtAciklama->toPlainText();
    title.sayfa = qint64(std::llround(leadingNumber(txtSayfa->text())));
    title.fotokopi = chkFotokopi->isChecked();
    title.sabit = chkSabit->isChecked();
    title.vip = ChkVIP->isChecked();
    // With option 7 on, the saved title goes into the basket.
    title.isaretli = chkHizli[7]->isChecked();
    std::vector<CopyEntry> copies;
    // The marks are taken off the text here, so a copy shown as 4 with (K) is passed as 4; its
    // status goes along as the code.
    for (const CopyItem& c : copyItems()) copies.push_back({copyNumberOf(c.text).trimmed(), c.code, c.rowId});

    // The store can still find the number taken, although the check above found it free. That case
    // gets the same message, and after any failure the form keeps its contents for another try.
    const TitleSaveResult saved = store.save(title, copies, editId, currentUserLabel, Clock::today());
    if (saved.status == TitleSaveResult::BarcodeTaken) {
        warn(takenText, this);
        return false;
    }
    if (!saved) {
        showErrorCode(QStringLiteral("KitapKaydet01"));
        return false;
    }
    const qint64 titleId = saved.titleId;

    // 12. Finish. The lookup lists take the saved values in their places; no list is read again.
    kno = titleId;
    addToLookupLists(title);
    // Returns to the idle window before the fields are emptied, and enables the "yeni" button
    // again.
    aktiflik(false);
    temizle();
    setSaveCaption(false);
    // bar_ButtonClick refuses a disabled button, so this works only after aktiflik(false) above.
    if (chkHizli[0]->isChecked()) bar_ButtonClick(QStringLiteral("yeni"));
    return true;
}

} // namespace vk
