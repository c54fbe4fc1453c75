/*
 * Runs the member entry window: it creates, edits and saves one member, with a photo and a set of
 * quick-entry options kept in the settings file. Form_Load resets the window and, when
 * kayitDuzenle is set, loads member kno; kaydet validates the boxes, builds a record and a photo
 * instruction and passes both to MemberStore. m_mode tells browsing, new and edit apart, and
 * aktiflik switches the boxes and bar keys to match. Keys arrive through an event filter and
 * mostly end in the same handlers as the tool bars. While m_filling is above zero, changes come
 * from code and not from the librarian.
 */
#include "members/frmUye.h"
#include "shared/ToolKeys.h"
#include "main/Startup.h"
#include "main/frmAra.h"
#include "members/MemberStore.h"
#include "members/frmFoto.h"
#include "members/PhotoSource.h"
#include "members/PhotoStore.h"
#include "members/ProfileStore.h"
#include "members/frmUyeYetki.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "shared/Db.h"
#include "shared/Forms.h"
#include "shared/LiveSettings.h"
#include "shared/Messages.h"
#include "shared/Numbers.h"
#include "shared/PrintPreview.h"
#include "shared/Session.h"
#include "shared/Stores.h"
#include "shared/TextRules.h"
#include "shared/WindowServices.h"
#include "shared/ToolIcons.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

namespace vk {

namespace {

const QString kNoPermission =
    QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır. Lütfen Kütüphane Yöneticinizle görüşünüz");

// The photo box, in pixels (1695 × 2055 twips).
constexpr int kPhotoWidth = 113;
// At 15 twips to the pixel, 1695 / 15 = 113 and 2055 / 15 = 137.
constexpr int kPhotoHeight = 137;

// The limit also cuts text set from code, so a value read back from such a box can be shorter than
// the one put in.
QLineEdit* lineEdit(int maxLength, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setMaxLength(maxLength);
    return e;
}

} // namespace

// The position of a caption is the index used throughout for chkHizli, and its text is also the
// key under which the tick is kept in the settings file. Reordering the list changes what each box
// does; rewording a caption, even just its access key, loses the saved tick.
const std::array<QString, 9>& frmUye::hizliCaptions()
{
    static const std::array<QString, 9> captions = {
        QStringLiteral("&Kaydet ve Yeni kayıt aç"),
        QStringLiteral("Sınıfı Bilgisini Değiştirme"),
        QStringLiteral("Üyelik Bitiş Tarihini Değiştirme"),
        QStringLiteral("Süresiz Üyelik Daima İşaretli Olsun"),
        QStringLiteral("VIP Üyelik Daima İşaretli olsun"),
        QStringLiteral("Üyelik Durumu Daima Aktif Olsun"),
        QStringLiteral("Üye Yetki Grubu Alanı Değişmesin"),
        QStringLiteral("Aktif Kayıtı İşlem Sepetine Gönder"),
        QStringLiteral("Cinsiyet Bilgisini Değiştirme"),
    };
    return captions;
}

frmUye::frmUye(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUye"));
    setWindowTitle(QStringLiteral("Üye Kayıtları"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The finder and the camera are reached through replaceable callables, so a caller can put
    // something else in their place. Both are tested for being set before they are called.
    openFinder = [this](bool deleteMode) { frmAra::open(this, 2, 0, deleteMode); };
    openCamera = [] { frmFoto::openCapture(); };
    buildUi();
    installEventFilter(this);
    // This has to follow buildUi, because findChildren sees just the widgets that already exist. A
    // widget created later would miss the function keys, Enter as "next box" and the name casing.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

frmUye::~frmUye() = default;

void frmUye::buildUi()
{
    auto* root = new QVBoxLayout(this);
    root->setSizeConstraint(QLayout::SetFixedSize);

    bar = new QToolBar(this);
    addToolKeys(bar, {
        {"yeni", QStringLiteral("Yeni[F3]"), QStringLiteral("Yeni Bir Üye Eklemek için tıklayın")},
        {"duzelt", QStringLiteral("Düzelt[F5]"), QStringLiteral("Üye Kayıtlarında değişiklik yapmak için tıklayın")},
        {"sil", QStringLiteral("Sil[F9]"), QStringLiteral("Kayıtlı bir üyeyi silmek için tıklayın")},
        {"kaydet", QStringLiteral("Kaydet[F10]"), QStringLiteral("Verilerinizi kaydetmek için tıklayın")},
        {"vazgec", QStringLiteral("Vazgeç[F12]"), QStringLiteral("Verilerinizi kaydetmeden formu temizlemek için tıklayın")},
        {"Ek1", QStringLiteral("Ek-&1"), QString()},
        {"kapat", QStringLiteral("Kapat[ESC]"), QStringLiteral("Formu kapatmak için tıklayın")},
        {"yardim", QStringLiteral("Yardım [F1]"), QString()},
    }, barButtons, [this](const QString& key) { bar_ButtonClick(key); });
    root->addWidget(bar);

    auto* body = new QHBoxLayout;
    root->addLayout(body);

    // The member.
    frameUye = new QGroupBox(QStringLiteral("Üye Bilgileri"), this);
    auto* g = new QGridLayout(frameUye);
    const char* const labels[10] = {"Adı", "Soyadı", "Sınıfı", "Numarası", "Üyelik Bitiş Tarihi",
                                    "Cinsiyeti", "Telefon", "E-Posta", "Adres", "Fotoğraf"};
    // The labels are created in one go and placed later by index. Index 2 (class or group) and
    // index 4 (end date) are also used outside this method, so the order of the texts matters.
    for (int i = 0; i < 10; ++i) lblForm[size_t(i)] = new QLabel(QString::fromUtf8(labels[i]), frameUye);
    int r = 0;
    txtAdi = lineEdit(30, frameUye);
    g->addWidget(lblForm[0], r, 0);
    g->addWidget(txtAdi, r++, 1);
    txtSoyadi = lineEdit(30, frameUye);
    g->addWidget(lblForm[1], r, 0);
    g->addWidget(txtSoyadi, r++, 1);
    cmbSinif = new QComboBox(frameUye);
    cmbSinif->setEditable(true);
    cmbSinif->setInsertPolicy(QComboBox::NoInsert);
    // Without a completer, typing a new class is not completed to a similar existing one. Together
    // with NoInsert this leaves it to kaydet to add a class to the list, after the member has
    // really been saved.
    cmbSinif->setCompleter(nullptr);
    g->addWidget(lblForm[2], r, 0);
    g->addWidget(cmbSinif, r++, 1);
    // The box takes more than any member number, so that a longer scan or entry is
    // refused by name at the save instead of being cut silently to another's number.
    txtNumara = lineEdit(kNumberBoxLength, frameUye);
    g->addWidget(lblForm[3], r, 0);
    g->addWidget(txtNumara, r++, 1);
    chkBarkodUye = new QCheckBox(QStringLiteral("Üye Numarasını Barkod &Okuyucudan Girdim"), frameUye);
    g->addWidget(chkBarkodUye, r++, 1);
    auto* note = new QLabel(QStringLiteral(
        "Bu seçenek işaretli olduğunda üye numarasının sonuna otomatik kontrol numarası eklenir. Ancak bu son "
        "basamak dikkate alınmaz. Ör:1 nolu üyenizin numarasını 0000000000017 şeklinde gösterecektir. Ancak "
        "kayıtlara 1 olarak geçer"), frameUye);
    note->setWordWrap(true);
    note->setMaximumWidth(330);
    note->setStyleSheet(QStringLiteral("color: red"));
    g->addWidget(note, r++, 1);
    cmbDtBitis = new QDateEdit(frameUye);
    cmbDtBitis->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    cmbDtBitis->setCalendarPopup(true);
    g->addWidget(lblForm[4], r, 0);
    g->addWidget(cmbDtBitis, r++, 1);
    chkSure = new QCheckBox(QStringLiteral("&Süresiz Üye"), frameUye);
    g->addWidget(chkSure, r++, 1);
    cmbCins = new QComboBox(frameUye);
    cmbCins->addItems({QStringLiteral("Erkek"), QStringLiteral("Bayan")});
    cmbCins->setCurrentIndex(-1);
    g->addWidget(lblForm[5], r, 0);
    g->addWidget(cmbCins, r++, 1);
    chkVIP = new QCheckBox(QStringLiteral("Bu üye &VIP ayrıcalıklarına sahiptir."), frameUye);
    g->addWidget(chkVIP, r++, 1);
    frameYetki = new QGroupBox(QStringLiteral("Üye Yetki Grubu"), frameUye);
    auto* y = new QHBoxLayout(frameYetki);
    cmbYetkiGrb = new QComboBox(frameYetki);
    cmbYetkiGrb->setMinimumWidth(180);
    btnYetkiDuzenle = new QPushButton(QStringLiteral("Düzenl&e"), frameYetki);
    btnYetkiDuzenle->setAutoDefault(false);
    y->addWidget(cmbYetkiGrb, 1);
    y->addWidget(btnYetkiDuzenle);
    g->addWidget(frameYetki, r++, 0, 1, 2);
    chkDurum = new QCheckBox(durumOnCaption(), frameUye);
    // The tick is set before the signals are connected further down, so chkDurum_Click does not
    // run here; that is why the box is created with its "on" caption.
    chkDurum->setChecked(true);
    g->addWidget(chkDurum, r++, 0, 1, 2);
    chkBloke = new QCheckBox(QStringLiteral("&Bu üyeyi bloke et"), frameUye);
    g->addWidget(chkBloke, r++, 0, 1, 2);

    // Contact data and the photo, in the same frame.
    auto* side = new QVBoxLayout;
    frameIletisim = new QGroupBox(QStringLiteral("İletişim Bilgileri"), frameUye);
    auto* c = new QGridLayout(frameIletisim);
    txtTelefon = lineEdit(15, frameIletisim);
    txtEposta = lineEdit(30, frameIletisim);
    txtAdres = new QPlainTextEdit(frameIletisim);
    // A plain text edit would otherwise take Tab as a character and hold the focus inside the
    // address.
    txtAdres->setTabChangesFocus(true);
    txtAdres->setFixedHeight(70);
    lblKalan = new QLabel(QStringLiteral("Kalan Harf Sayısı:255"), frameIletisim);
    c->addWidget(lblForm[6], 0, 0);
    c->addWidget(txtTelefon, 0, 1);
    c->addWidget(lblForm[7], 1, 0);
    c->addWidget(txtEposta, 1, 1);
    c->addWidget(lblForm[8], 2, 0, Qt::AlignTop);
    c->addWidget(txtAdres, 2, 1);
    c->addWidget(lblKalan, 3, 1);
    side->addWidget(frameIletisim);
    auto* photoRow = new QHBoxLayout;
    imgFoto = new QLabel(frameUye);
    imgFoto->setFixedSize(kPhotoWidth, kPhotoHeight);
    imgFoto->setFrameShape(QFrame::Box);
    imgFoto->setScaledContents(true);
    photoRow->addWidget(imgFoto);
    barFoto = new QToolBar(frameUye);
    barFoto->setOrientation(Qt::Vertical);
    barFoto->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const std::pair<const char*, QString> fotoKeys[] = {
        {"webcam", QStringLiteral("&Web Kameradan Çek               ")},
        {"bul", QStringLiteral("&Dosyadan Resim Bul...             ")},
        {"temizle", QStringLiteral("&Resimi Temizle                        ")},
    };
    for (const auto& [k, text] : fotoKeys) {
        const QString key = QString::fromLatin1(k);
        QAction* a = barFoto->addAction(text);
        setToolIcon(a, key == QLatin1String("webcam") ? ToolIcon::Camera
                       : key == QLatin1String("bul")  ? ToolIcon::Open
                                                       : ToolIcon::Clear);
        barFotoButtons[key] = a;
        connect(a, &QAction::triggered, this, [this, key] { barFoto_ButtonClick(key); });
    }
    photoRow->addWidget(barFoto);
    photoRow->addStretch();
    side->addWidget(lblForm[9]);
    side->addLayout(photoRow);
    side->addStretch();
    // By now r equals the number of rows used in the left columns, so the contact and photo column
    // spans the full height of the form. Rows added to the left belong above this line.
    g->addLayout(side, 0, 2, r, 1);
    body->addWidget(frameUye);

    // Quick-entry options, always usable.
    frameHizli = new QGroupBox(QStringLiteral("Hızlı Kayıt Seçenekleri"), this);
    auto* q = new QVBoxLayout(frameHizli);
    toolIsaret = new QToolBar(frameHizli);
    toolIsaret->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const auto& [k, text] : {std::pair<const char*, QString>{"tumu", QStringLiteral("Tümünü İşaretle[F7]")},
                                  std::pair<const char*, QString>{"kaldir", QStringLiteral("Tümünü Kaldır[F8]    ")}}) {
        const QString key = QString::fromLatin1(k);
        QAction* a = toolIsaret->addAction(text);
        setToolIconForKey(a, key);
        toolIsaretButtons[key] = a;
        connect(a, &QAction::triggered, this, [this, key] { toolIsaret_ButtonClick(key); });
    }
    q->addWidget(toolIsaret);
    for (int i = 0; i < 9; ++i) {
        chkHizli[size_t(i)] = new QCheckBox(hizliCaptions()[size_t(i)], frameHizli);
        q->addWidget(chkHizli[size_t(i)]);
        // toggled also fires when code changes a tick, so "tick all", "untick all" and Alt+K are
        // written to the settings file through this same connection.
        connect(chkHizli[size_t(i)], &QCheckBox::toggled, this, [this, i] { chkHizli_Click(i); });
    }
    q->addStretch();
    body->addWidget(frameHizli, 0, Qt::AlignTop);

    const QList<QWidget*> order = {txtAdi, txtSoyadi, cmbSinif, txtNumara, chkBarkodUye, cmbDtBitis, chkSure,
                                   cmbCins, chkVIP, cmbYetkiGrb, btnYetkiDuzenle, chkDurum, chkBloke,
                                   txtTelefon, txtEposta, txtAdres};
    // Each widget is chained to the one before it. Enter follows this order as well, since
    // eventFilter turns it into focusNextChild.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    connect(chkBarkodUye, &QCheckBox::toggled, this, [this] { chkBarkodUye_Click(); });
    connect(chkDurum, &QCheckBox::toggled, this, [this] { chkDurum_Click(); });
    connect(chkSure, &QCheckBox::toggled, this, [this] { chkSure_Click(); });
    connect(chkVIP, &QCheckBox::toggled, this, [this] { chkVIP_Click(); });
    connect(btnYetkiDuzenle, &QPushButton::clicked, this, [this] { btnYetkiDuzenle_Click(); });
    connect(txtAdres, &QPlainTextEdit::textChanged, this, [this] { txtAdres_Change(); });
}

// ---------------------------------------------------------------- events

void frmUye::showEvent(QShowEvent* e)
{
    // A caller may have run Form_Load already, and a window can receive several show events while
    // open. The flag keeps a second load from wiping what has been typed.
    if (!m_loaded) Form_Load();
    QDialog::showEvent(e);
}

// Escape, the close key, cancel and the title bar's close button all come through here.
// Form_Unload clears m_loaded, so the unload work runs once per opening and the next showing loads
// again.
void frmUye::done(int r)
{
    if (m_loaded) Form_Unload();
    QDialog::done(r);
}

bool frmUye::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Alt+K is the window's own key as well as the access key of quick-entry box 0:
        // it reaches the key table once, as a key press.
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_K && ke->modifiers() == Qt::AltModifier) {
            // Accepting the override tells Qt to deliver the chord as an ordinary key press
            // instead of firing the access key. Form_KeyDown then toggles the box; if both
            // happened, the two toggles would cancel out.
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(event);
        // The key table comes first, so its keys win over whatever the focused widget would do
        // with them. Returning true stops the event there.
        if (Form_KeyDown(ke->key(), ke->modifiers())) return true;
        // An Alt chord is a key, never text: it is not typed into the box that has the
        // focus (Alt+Down still opens a list).
        if ((ke->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier && !ke->text().isEmpty() &&
            ke->text().at(0).isPrint())
            return true;
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            // This applies to the widget with the focus whatever its kind: Enter in the address
            // box moves on instead of starting a new line, and Enter on a button does not press
            // it.
            focusNextChild();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
        // A click in the class box cuts a text longer than its column.
        if (watched == cmbSinif || watched == cmbSinif->lineEdit()) {
            // A loaded member can bring in a class longer than kaydet accepts. A text of 12
            // characters is shortened to its first 10 when the box is clicked.
            if (cmbSinif->currentText().size() > 10) cmbSinif->setEditText(cmbSinif->currentText().left(10));
        }
        break;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup such as a context menu does not mean the
        // librarian has finished with the box, so the text is left alone in those cases.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) onFocusOut(watched);
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// Applies the chosen letter case to a name once its box is left. Text being filled in by code is
// skipped, and setText is called just for a real difference because it discards the undo history
// and moves the cursor.
void frmUye::onFocusOut(QObject* w)
{
    if (m_filling) return;
    for (QLineEdit* e : {txtAdi, txtSoyadi}) {
        if (w != e || !e->isEnabled()) continue;
        const QString cased = applyTextCase(e->text(), textCaseMode);
        if (cased != e->text()) e->setText(cased);
    }
}

// Returns true when the key is used up, which makes eventFilter swallow it. The order goes from
// keys that work at any time, through Alt+K and the Ek-1 chords, to Ctrl letters that need an open
// entry.
bool frmUye::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Reports the key as used even when its button is disabled, so that F10 while browsing does
    // nothing and is not passed on. The name must be one given to addToolKeys in buildUi, because
    // indexing the map with an unknown one yields a null action.
    auto press = [this](const char* k) {
        QAction* a = barButtons[QString::fromLatin1(k)];
        if (a->isEnabled() && a->isVisible()) bar_ButtonClick(QString::fromLatin1(k));
        return true;
    };
    switch (key) {
    case Qt::Key_F1: showHelp(QStringLiteral("frmUye")); return true;
    case Qt::Key_F2: return true;
    case Qt::Key_F3: return press("yeni");
    case Qt::Key_F5: return press("duzelt");
    case Qt::Key_F9: return press("sil");
    case Qt::Key_F10: return press("kaydet");
    case Qt::Key_F12: return press("vazgec");
    case Qt::Key_F6:
        // F6 clears and F11 sets the active tick. The box is enabled during an entry and disabled
        // while browsing, so the keys have no effect then.
        if (chkDurum->isEnabled()) chkDurum->setChecked(false);
        return true;
    case Qt::Key_F11:
        if (chkDurum->isEnabled()) chkDurum->setChecked(true);
        return true;
    case Qt::Key_F7: toolIsaret_ButtonClick(QStringLiteral("tumu")); return true;
    case Qt::Key_F8: toolIsaret_ButtonClick(QStringLiteral("kaldir")); return true;
    case Qt::Key_Escape: done(QDialog::Rejected); return true;
    default: break;
    }
    if (key == Qt::Key_K && modifiers == Qt::AltModifier) {
        chkHizli[0]->toggle();
        return true;
    }
    // Ctrl+1 and Alt+1 (the access key of "Ek-1"), on the main row or the keypad.
    const Qt::KeyboardModifiers chord = modifiers & ~Qt::KeypadModifier;
    // The keypad sets a modifier bit of its own. Masking it out makes Ctrl+1 on the keypad compare
    // equal to Ctrl+1 on the main row.
    if (key == Qt::Key_1 && (chord == Qt::ControlModifier || chord == Qt::AltModifier)) {
        if (barButtons[QStringLiteral("Ek1")]->isVisible()) bar_ButtonClick(QStringLiteral("Ek1"));
        return true;
    }
    if (modifiers != Qt::ControlModifier) return false;
    // The rest act only while a member is being entered or edited.
    if (!barButtons[QStringLiteral("kaydet")]->isEnabled()) return false;
    switch (key) {
    case Qt::Key_B: chkBloke->toggle(); return true;
    case Qt::Key_V: chkVIP->toggle(); return true;
    case Qt::Key_S: chkSure->toggle(); return true;
    case Qt::Key_O: chkBarkodUye->toggle(); return true;
    case Qt::Key_E: btnYetkiDuzenle_Click(); return true;
    case Qt::Key_D: barFoto_ButtonClick(QStringLiteral("bul")); return true;
    case Qt::Key_W: barFoto_ButtonClick(QStringLiteral("webcam")); return true;
    case Qt::Key_R: barFoto_ButtonClick(QStringLiteral("temizle")); return true;
    default: return false;
    }
}

// ---------------------------------------------------------------- lifecycle

void frmUye::Form_Load()
{
    // Set at the start so that a show event following a direct call to Form_Load does not load a
    // second time.
    m_loaded = true;
    // m_filling is a counter and not a flag, because aktiflik and clearEntry, called below, raise
    // and lower it themselves. With a flag, the first of them to finish would end the protection
    // for the rest of the load.
    ++m_filling;
    MemberStore::ensureContactColumns();
    {
        QSignalBlocker b(cmbSinif);
        const QString keep = cmbSinif->currentText();
        cmbSinif->clear();
        cmbSinif->addItems(MemberStore::classes());
        cmbSinif->setEditText(keep);
    }
    combodoldur();
    aktiflik(false);
    cmbDtBitis->setDate(Clock::today());
    lblForm[2]->setText(liveSettings().chkSinif == 1 ? QStringLiteral("Sınıfı") : QStringLiteral("Grubu"));
    // This must come before clearEntry, which reads the quick-entry ticks to decide whether the
    // new entry starts as open-ended and VIP.
    hizliAyarYukle();
    // Nothing of an entry left at an earlier opening (texts, ticks, a chosen photo) may
    // reach the next member: each opening starts from the designed state.
    clearEntry(true);
    --m_filling;
    // The caller sets kno and kayitDuzenle before the window opens. Loading comes after the reset,
    // which would otherwise empty the boxes again.
    if (kayitDuzenle) kayityukle();
    // Applied after the member is loaded, so that a change of the tick runs chkBarkodUye_Click,
    // which redraws the loaded number in the other form and still counts it as untouched.
    if (chkBarkodUye->isChecked() != liveSettings().chkBarkodUye) chkBarkodUye->setChecked(liveSettings().chkBarkodUye);
    // The Ek-1 key needs both an opening from the main window and permission 8. Form_KeyDown tests
    // the same visibility, so its chords follow this line.
    barButtons[QStringLiteral("Ek1")]->setVisible(frmTip == QLatin1String("frmMain") && hasPermission(8));
}

void frmUye::Form_Unload()
{
    m_loaded = false;
    if (frmTip == QLatin1String("frmMain")) windowServices().showMainWindow();
}

// Row 0 stands for the general settings and carries id 0; the active profiles follow. Clearing
// drops the current choice, so a caller that wants to keep it must read the id first and pass it
// to yetkibul afterwards.
void frmUye::combodoldur()
{
    QSignalBlocker b(cmbYetkiGrb);
    cmbYetkiGrb->clear();
    cmbYetkiGrb->addItem(QStringLiteral("Genel Ayarları Kullan"), qint64(0));
    for (const LoanProfile& p : ProfileStore::active()) cmbYetkiGrb->addItem(p.profil, p.id);
}

// Row 0 is selected first and remains when the id is not among the listed profiles. With ids 0, 3
// and 8, id 8 selects row 2 and id 5 leaves row 0.
void frmUye::yetkibul(qint64 id)
{
    cmbYetkiGrb->setCurrentIndex(0);
    for (int i = 1; i < cmbYetkiGrb->count(); ++i) {
        if (cmbYetkiGrb->itemData(i).toLongLong() == id) {
            cmbYetkiGrb->setCurrentIndex(i);
            return;
        }
    }
}

// No selection and the general settings row both give 0, so the caller need not tell them apart.
qint64 frmUye::chosenProfileId() const
{
    const int i = cmbYetkiGrb->currentIndex();
    return i < 0 ? 0 : cmbYetkiGrb->itemData(i).toLongLong();
}

// Opens or closes the form for entry and keeps the bar keys opposite to each other: new, edit and
// delete while browsing, save and cancel during an entry. It reads the open-ended and VIP ticks,
// so those should be set before the call.
void frmUye::aktiflik(bool on)
{
    ++m_filling;
    for (QLabel* l : lblForm) l->setEnabled(on);
    frameUye->setEnabled(on);
    for (QWidget* w : {static_cast<QWidget*>(txtAdi), static_cast<QWidget*>(txtSoyadi), static_cast<QWidget*>(txtNumara),
                       static_cast<QWidget*>(cmbSinif), static_cast<QWidget*>(chkDurum), static_cast<QWidget*>(chkVIP),
                       static_cast<QWidget*>(chkSure), static_cast<QWidget*>(cmbCins)})
        w->setEnabled(on);
    // An open-ended member has no end date to enter and a VIP has no profile to choose, so these
    // controls need their tick to be off as well as the form to be open.
    cmbDtBitis->setEnabled(on && !chkSure->isChecked());
    lblForm[4]->setEnabled(on && !chkSure->isChecked());
    cmbYetkiGrb->setEnabled(on && !chkVIP->isChecked());
    btnYetkiDuzenle->setEnabled(on && !chkVIP->isChecked());
    for (const char* k : {"yeni", "duzelt", "sil"}) barButtons[QString::fromLatin1(k)]->setEnabled(!on);
    for (const char* k : {"kaydet", "vazgec"}) barButtons[QString::fromLatin1(k)]->setEnabled(on);
    if (cmbYetkiGrb->currentIndex() < 0) cmbYetkiGrb->setCurrentIndex(0);
    // Opening the form means a new member by default. kayityukle therefore sets Mode::Edit after
    // its call; done the other way round, the edit would be saved as a new member.
    m_mode = on ? Mode::New : Mode::Browsing;
    --m_filling;
}

void frmUye::temizle() { clearEntry(false); }

// Empties the entry. With opening true, the "do not change" options (1, 2, 6 and 8) are ignored
// and those fields are reset; with false, a ticked option lets its field keep its value for the
// next member, such as the same class for a whole series.
void frmUye::clearEntry(bool opening)
{
    ++m_filling;
    for (QLineEdit* e : {txtAdi, txtSoyadi, txtNumara, txtTelefon, txtEposta}) e->clear();
    txtAdres->clear();
    if (opening || !chkHizli[1]->isChecked()) cmbSinif->setEditText(QString());
    if (opening || !chkHizli[2]->isChecked()) cmbDtBitis->setDate(Clock::today());
    // The "Daima" options act for every new member, the first after an opening too;
    // an opening without them shows the boxes as designed (an open membership), a
    // clearing within one opening follows the options as they are.
    chkSure->setChecked(chkHizli[3]->isChecked());
    chkVIP->setChecked(chkHizli[4]->isChecked());
    // With option 5 off, an opening ticks the active box while a later clearing unticks it; with
    // option 5 on, both tick it.
    chkDurum->setChecked(opening || chkHizli[5]->isChecked());
    if (opening || cmbYetkiGrb->currentIndex() < 0 || !chkHizli[6]->isChecked()) cmbYetkiGrb->setCurrentIndex(0);
    if (opening || !chkHizli[8]->isChecked()) cmbCins->setCurrentIndex(-1);
    chkBloke->setChecked(false);
    setPhoto(QImage(), QString());
    Picture1Tag.clear();
    if (opening) {
        // Forgetting that the address was edited makes the counter keep its full starting caption
        // until the librarian types something.
        m_addressTouched = false;
        lblKalan->setText(QStringLiteral("Kalan Harf Sayısı:255"));
    }
    m_mode = Mode::Browsing;
    --m_filling;
}

// Any stored value other than "1", including a missing one, leaves the box unticked. A tick that
// changes here fires chkHizli_Click, which writes the same value back, so the stored choice does
// not change.
void frmUye::hizliAyarYukle()
{
    for (size_t i = 0; i < chkHizli.size(); ++i)
        chkHizli[i]->setChecked(readIni(hizliSection(), hizliCaptions()[i], Paths::settingsIni()) == QLatin1String("1"));
}

// ---------------------------------------------------------------- loading and saving

void frmUye::kayityukle()
{
    const std::optional<MemberRecord> m = MemberStore::load(kno);
    if (!m) return; // no such member: the window stays as it was
    ++m_filling;
    {
        txtAdi->setText(m->ad);
        txtSoyadi->setText(m->soyadi);
        txtTelefon->setText(m->telefon);
        txtEposta->setText(m->eposta);
        txtAdres->setPlainText(m->adres);
        // A number stored in another form than the reader's (letters, leading zeros) is
        // shown as stored: its EAN-13 would name another number.
        m_storedNumber = m->numara;
        txtNumara->setText(shownNumber(chkBarkodUye->isChecked()));
        // Read back from the box instead of using the computed text, since the box may cut it to
        // its maximum length. Later comparisons against the box would otherwise see an edit that
        // never took place.
        m_shownNumber = txtNumara->text();
        // A member without a valid end date leaves the date box at the value it already had.
        if (m->bitis.isValid()) cmbDtBitis->setDate(m->bitis);
        cmbSinif->setEditText(m->sinif);
        chkDurum->setChecked(m->aktif);
        chkVIP->setChecked(m->vip);
        chkSure->setChecked(m->suresiz);
        chkBloke->setChecked(m->bloke);
        cmbYetkiGrb->setCurrentIndex(0);
        cmbCins->setCurrentIndex(m->bayan ? 1 : 0);
        yetkibul(m->profilId);
    }
    --m_filling;
    // Called after the ticks are filled in, because it derives the state of the date and profile
    // boxes from them. It also sets the mode to New, which the next line corrects.
    aktiflik(true);
    m_mode = Mode::Edit;
    showStoredPhoto();
    if (txtAdi->isEnabled()) txtAdi->setFocus();
}

// Always returns false, so a check in kaydet can warn and leave in one statement. A null focus
// leaves the focus where it is.
bool frmUye::refuse(const QString& text, QWidget* focus)
{
    msgBox(text, MsgIcon::Exclamation, MsgButtons::Ok, appTitle(), 0, this);
    if (focus && focus->isEnabled()) focus->setFocus();
    return false;
}

// Checks run from the cheapest to the ones that need the store, and the first failure ends the
// save with the entries still in place. True is returned after the store has accepted the member
// and the form has been cleared.
bool frmUye::kaydet()
{
    if (m_mode == Mode::Browsing) return false;
    if (!MemberStore::mayEdit()) return refuse(kNoPermission, nullptr);
    // Names made of blanks are no names.
    if (txtAdi->text().trimmed().isEmpty()) return refuse(QStringLiteral("Lütfen Üyenin Adını Giriniz."), txtAdi);
    if (txtSoyadi->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Lütfen Üyenin Soyadını Giriniz."), txtSoyadi);
    // Trimmed before it is measured, so blanks around a class do not count towards the 10
    // characters: "  9-A  " is checked and stored as "9-A".
    const QString sinif = cmbSinif->currentText().trimmed();
    if (sinif.isEmpty()) return refuse(QStringLiteral("Lütfen Üyenin Sınıfını Giriniz."), cmbSinif);
    if (sinif.size() > 10)
        return refuse(QStringLiteral("Üyenin ") + lblForm[2]->text() +
                          QStringLiteral(" bilgisi en fazla 10 karakter olabilir."),
                      cmbSinif);
    if (txtNumara->text().isEmpty()) return refuse(QStringLiteral("Lütfen Üyenin Numarasını Giriniz."), txtNumara);
    if (cmbCins->currentIndex() < 0) return refuse(QStringLiteral("Lütfen Üyenin Cinsiyetini Seçiniz."), cmbCins);
    const bool reader = chkBarkodUye->isChecked();
    // An edited member keeps its stored number unless the librarian changed the box.
    const bool untouched = m_mode == Mode::Edit && txtNumara->text() == m_shownNumber;
    // Kept because the box may be rewritten below, while the duplicate check has to work from what
    // was typed or scanned.
    const QString typedNumber = txtNumara->text();
    const NumberToStore number =
        untouched ? NumberToStore{m_storedNumber, NumberRefusal::None, {}} : memberNumberToStore(txtNumara->text(), reader);
    // A number that would have to be cut or changed is refused; it names its number.
    if (!number.ok()) return refuse(number.reason, txtNumara);
    const std::optional<QString> stored = number.number;
    if (reader && !untouched) txtNumara->setText(*stored); // the box shows the stored form from now on
    const QString taken = QStringLiteral(
        "Girmiş olduğunuz Üye numarası bir başka Üyeye aittir. Lütfen bilgilerinizi kontrol ediniz.");
    // Id 0 stands for a member that does not exist yet. For an edit, the id lets the duplicate
    // check tell this member from the others.
    const qint64 self = m_mode == Mode::Edit ? kno : 0;
    // No other member may be the one the number, typed or scanned, would find.
    QStringList forms = untouched ? QStringList{m_storedNumber} : memberNumberLookups(typedNumber, reader);
    // The number that will be written must be among the forms checked, even if the lookups of the
    // typed text do not include it.
    if (!forms.contains(*stored)) forms << *stored;
    if (MemberStore::numberTaken(forms, self)) return refuse(taken, nullptr);

    MemberRecord m;
    m.id = self;
    m.numara = *stored;
    m.ad = txtAdi->text().trimmed();
    m.soyadi = txtSoyadi->text().trimmed();
    m.sinif = sinif;
    m.bitis = cmbDtBitis->date();
    m.suresiz = chkSure->isChecked();
    m.vip = chkVIP->isChecked();
    m.aktif = chkDurum->isChecked();
    m.bloke = chkBloke->isChecked();
    m.bayan = cmbCins->currentIndex() == 1;
    m.profilId = chosenProfileId();
    m.telefon = txtTelefon->text().trimmed();
    m.eposta = txtEposta->text().trimmed();
    m.adres = txtAdres->toPlainText().trimmed();

    MemberPhoto photo;
    // m_photoTag decides what happens to the photo. An empty tag removes the photo of an existing
    // member and means nothing to do for a new one. "webcam" and a path both store m_photo. The
    // bare file name set by showStoredPhoto matches none of the branches, so the action stays at
    // its default.
    if (m_photoTag.isEmpty()) {
        photo.action = self != 0 ? MemberPhoto::Remove : MemberPhoto::Keep;
    } else if (m_photoTag == QLatin1String("webcam")) {
        photo.action = MemberPhoto::StoreImage;
        photo.image = m_photo;
        // Picture1Tag holds the quality setting as text. A setting of 7 becomes 7 * 10 + 10 = 80
        // before clamping.
        photo.quality = PhotoStore::clampQuality(int(leadingNumber(Picture1Tag)) * 10 + 10);
    } else if (m_photoTag.contains(QLatin1Char('/'))) {
        // A chosen file was taken in when it was chosen: its picture is stored.
        photo.action = MemberPhoto::StoreImage;
        photo.image = m_photo;
    }

    const MemberStore::Result r = MemberStore::save(m, chkHizli[7]->isChecked(), photo);
    switch (r.status) {
    case MemberStore::Status::Saved: break;
    // The store can still report the number as taken although the check above passed, so the same
    // message is given here.
    case MemberStore::Status::NumberTaken: return refuse(taken, nullptr);
    case MemberStore::Status::NoPermission: return refuse(kNoPermission, nullptr);
    case MemberStore::Status::PhotoFailed:
        // The member is saved only with the photo: nothing was written, the entries stay.
        showErrorCode(QStringLiteral("UyeIMG001"));
        return false;
    case MemberStore::Status::NotFound:
    case MemberStore::Status::TooLong:
    case MemberStore::Status::Failed:
        showErrorCode(QStringLiteral("UyeKaydet01"));
        return false;
    }
    // Taking over the id matters for a new member, whose kno was 0 until now. Starting the next
    // new entry sets it back to 0.
    kno = r.id;
    // Here the member is saved but the photo is not, so the error is shown and the method carries
    // on as after a normal save.
    if (!r.photoStored) showErrorCode(QStringLiteral("UyeIMG001"));
    // A new class joins the list of the box.
    if (cmbSinif->findText(sinif, Qt::MatchFixedString) < 0) {
        QSignalBlocker b(cmbSinif);
        cmbSinif->addItem(sinif);
        cmbSinif->setEditText(sinif);
    }
    aktiflik(false);
    temizle();
    // The new key does nothing unless it is enabled, which is why aktiflik(false) comes before
    // this. A window opened for a single member is skipped, because the caller closes it after the
    // save.
    if (chkHizli[0]->isChecked() && !kayitDuzenle) bar_ButtonClick(QStringLiteral("yeni"));
    return true;
}

// ---------------------------------------------------------------- tool bars

void frmUye::bar_ButtonClick(const QString& key)
{
    auto it = barButtons.find(key);
    // Form_KeyDown and kaydet call this directly, without a click, so the button's state is tested
    // here as well. An unknown key is ignored.
    if (it == barButtons.end() || !it->second->isEnabled() || !it->second->isVisible()) return;

    if (key == QLatin1String("yeni")) {
        if (!MemberStore::mayEdit()) {
            refuse(kNoPermission, nullptr);
            return;
        }
        // The "Daima" options as they stand now, also when they were ticked after the opening.
        if (chkHizli[3]->isChecked()) chkSure->setChecked(true);
        if (chkHizli[4]->isChecked()) chkVIP->setChecked(true);
        if (chkHizli[5]->isChecked()) chkDurum->setChecked(true);
        aktiflik(true);
        txtAdi->setFocus();
        // Drops the id of the member handled before; otherwise shownNumber and the Ek-1 report
        // would still refer to that one.
        kno = 0;
    } else if (key == QLatin1String("duzelt")) {
        if (openFinder) openFinder(false);
    } else if (key == QLatin1String("sil")) {
        if (!MemberStore::mayEdit()) {
            refuse(kNoPermission, nullptr);
            return;
        }
        if (openFinder) openFinder(true);
    } else if (key == QLatin1String("kaydet")) {
        // A refused save keeps the window and what was typed, also for a single member.
        if (kaydet() && kayitDuzenle) {
            kayitDuzenle = false;
            done(QDialog::Accepted);
        }
    } else if (key == QLatin1String("vazgec")) {
        aktiflik(false);
        temizle();
        if (kayitDuzenle) {
            kayitDuzenle = false;
            done(QDialog::Rejected);
        }
    } else if (key == QLatin1String("Ek1")) {
        // The key's visibility was settled when the window was loaded; the permission is asked
        // again at the moment of printing.
        if (!hasPermission(8)) {
            refuse(kNoPermission, nullptr);
            return;
        }
        ReportRequest rq;
        rq.kind = QStringLiteral("Ek1");
        rq.title = QStringLiteral("Ek-1");
        // The id comes from the window while the texts come from the boxes, so edits that have not
        // been saved appear in the report.
        rq.params[QStringLiteral("uyeId")] = kno;
        // What the boxes show, as the card prints them.
        rq.params[QStringLiteral("txtSoyadi")] = txtSoyadi->text();
        rq.params[QStringLiteral("txtAdi")] = txtAdi->text();
        rq.params[QStringLiteral("cmbSinif")] = cmbSinif->currentText();
        rq.params[QStringLiteral("txtNumara")] = txtNumara->text();
        rq.params[QStringLiteral("txtTelefon")] = txtTelefon->text();
        rq.params[QStringLiteral("txtAdres")] = txtAdres->toPlainText();
        rq.params[QStringLiteral("txtEk1")] = liveSettings().txtEk1;
        printPreview().showReport(rq);
    } else if (key == QLatin1String("kapat")) {
        done(QDialog::Rejected);
    } else if (key == QLatin1String("yardim")) {
        showHelp(QStringLiteral("frmUye"));
    }
}

// Ticks or clears the nine options together. A key other than the two known ones changes nothing,
// and each box whose state really changes saves itself through chkHizli_Click.
void frmUye::toolIsaret_ButtonClick(const QString& key)
{
    const bool on = key == QLatin1String("tumu");
    if (!on && key != QLatin1String("kaldir")) return;
    for (QCheckBox* c : chkHizli) c->setChecked(on);
}

// Writes "1" or "0" under the same section and caption that hizliAyarYukle reads, so a tick takes
// effect for the next opening without a separate save.
void frmUye::chkHizli_Click(int index)
{
    writeIni(hizliSection(), hizliCaptions()[size_t(index)],
             chkHizli[size_t(index)]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), Paths::settingsIni());
}

void frmUye::btnYetkiDuzenle_Click()
{
    // The flag is lowered before the editor runs, so finding it raised afterwards means that the
    // profiles were changed during this visit and the list must be rebuilt.
    yetkiYukle = false;
    // Read before the editor opens, since combodoldur discards the selection. If the profile is no
    // longer active afterwards, yetkibul falls back to the general settings.
    const qint64 remembered = chosenProfileId();
    frmUyeYetki& editor = form<frmUyeYetki>();
    editor.frmTip = QStringLiteral("frmUye");
    editor.Form_Load();
    runModal(editor);
    if (yetkiYukle) {
        combodoldur();
        yetkibul(remembered);
    }
}

// The loaded member's number as every window shows it: the code of his card of the member
// range when he was given one (the old card's code is only a book's label then).
QString frmUye::shownNumber(bool readerOption) const
{
    // Without a database, or with no member loaded (kno 0), the card lookup is skipped and the
    // number is shown as if there were no new card.
    Database* db = appDb();
    return shownMemberNumber(m_storedNumber, db && kno > 0 && hasNewCard(*db, kno), readerOption);
}

void frmUye::chkBarkodUye_Click()
{
    const bool on = chkBarkodUye->isChecked();
    // The loaded number, untouched, changes its face only when it is in reader form; a typed
    // one only when nothing is lost. Anything else stays as typed and the save says what is
    // wrong with it.
    const bool untouched = m_mode == Mode::Edit && txtNumara->text() == m_shownNumber;
    const QString shown = untouched ? shownNumber(on) : memberNumberSwitched(txtNumara->text(), on);
    if (shown != txtNumara->text()) txtNumara->setText(shown);
    // The redrawn text becomes the new reference. Without this, switching the reader option would
    // look like an edit, and the save would treat the converted number as a typed one.
    if (untouched) m_shownNumber = txtNumara->text();
}

void frmUye::chkDurum_Click() { chkDurum->setText(chkDurum->isChecked() ? durumOnCaption() : durumOffCaption()); }

// Also runs when code changes the tick while the form is closed. Asking whether the tick box
// itself is enabled keeps the date box from opening up while browsing.
void frmUye::chkSure_Click()
{
    const bool on = !chkSure->isChecked() && chkSure->isEnabled();
    cmbDtBitis->setEnabled(on);
    lblForm[4]->setEnabled(on);
}

// Works like chkSure_Click: unticking VIP frees the profile choice during an entry, but not while
// the form is closed.
void frmUye::chkVIP_Click()
{
    const bool on = !chkVIP->isChecked() && chkVIP->isEnabled();
    cmbYetkiGrb->setEnabled(on);
    btnYetkiDuzenle->setEnabled(on);
}

void frmUye::txtAdres_Change()
{
    const QString t = txtAdres->toPlainText();
    if (t.size() > 255) {
        // Replacing the text would fire textChanged and enter this method again, so the signal is
        // held back. The cursor is then put at the end because setPlainText moves it to the start.
        QSignalBlocker b(txtAdres);
        txtAdres->setPlainText(t.left(255));
        txtAdres->moveCursor(QTextCursor::End);
    }
    // Filling by code leaves the starting caption alone until the librarian has edited an address
    // in this opening. From then on, loading and clearing update the counter too.
    if (m_filling && !m_addressTouched) return;
    m_addressTouched = true;
    // Shows the remaining characters padded to three digits: an address of 12 characters gives
    // "243", one of 250 gives "005".
    lblKalan->setText(QStringLiteral("%1").arg(255 - txtAdres->toPlainText().size(), 3, 10, QLatin1Char('0')));
}

// ---------------------------------------------------------------- photo

void frmUye::setPhoto(const QImage& image, const QString& tag)
{
    m_photo = image;
    m_photoTag = tag;
    imgFoto->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

void frmUye::showStoredPhoto()
{
    const QImage img = PhotoStore::read(kno);
    // The tag is the file name without its folder, which tells kaydet that the photo is the one
    // already stored and need not be written again.
    if (img.isNull()) setPhoto(QImage(), QString());
    else setPhoto(img, QFileInfo(memberPhotoPath(kno)).fileName());
}

void frmUye::setCameraPhoto(const QImage& image, int qualityValue)
{
    // A null image leaves the present photo and its quality untouched. Otherwise the picture is
    // fitted first, and the quality setting is kept as text for kaydet to convert.
    if (image.isNull()) return;
    setPhoto(PhotoStore::fitted(image), QStringLiteral("webcam"));
    Picture1Tag = QString::number(qualityValue);
}

void frmUye::barFoto_ButtonClick(const QString& key)
{
    if (!barFoto->isEnabled() || !frameUye->isEnabled()) return;
    if (key == QLatin1String("webcam")) {
        if (openCamera) openCamera();
    } else if (key == QLatin1String("temizle")) {
        // Clears the window alone; the stored photo of an edited member is removed when the member
        // is saved, so cancelling keeps it.
        setPhoto(QImage(), QString());
    } else if (key == QLatin1String("bul")) {
        const QString path = choosePhotoFile(this);
        if (path.isEmpty()) return;
        const QFileInfo info(path);
        const QString folder = info.absoluteDir().canonicalPath();
        // Canonical paths resolve links and "..", so the photo folder is recognised however it was
        // reached. canonicalPath is empty for a folder that does not exist, and the first test
        // keeps two empty results from counting as a match.
        if (!folder.isEmpty() && folder == QDir(Paths::fotoDir()).canonicalPath()) {
            msgBox(QStringLiteral("Bu klasöre erişim izniniz yok."), MsgIcon::Critical, MsgButtons::Ok, appTitle(), 0,
                   this);
            return;
        }
        // Not a picture, or too large to read: the photo stays as it was, and the
        // librarian is told why.
        const PhotoIntake in = PhotoStore::readPicture(path);
        if (!in.ok()) {
            msgBox(in.error, MsgIcon::Exclamation, MsgButtons::Ok, appTitle(), 0, this);
            return;
        }
        // The absolute path as tag is what makes kaydet store this picture. The image is already
        // in memory, so the file itself is not needed again at the save.
        setPhoto(in.image, info.absoluteFilePath());
        Picture1Tag = info.fileName();
    }
}

} // namespace vk
