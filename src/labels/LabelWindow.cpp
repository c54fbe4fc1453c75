/*
 * Runs the dialog in which books or members are gathered into a work list, a label is designed in
 * millimetres, and the marked rows are previewed as sheets or sent to a workbook. The constructor
 * makes the controls, buildLayout places them once the label kind has added its own, and Form_Load
 * resets the state and reads the stored settings. Records enter through addRecord or addNumber;
 * updatePageInfo then refreshes the cached totals that preview and messages rely on. Long runs
 * process events between steps, so m_busy has to keep other commands out until the run has
 * unwound.
 */
#include "labels/LabelWindow.h"
#include "shared/Twips.h"
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QTextCursor>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include "labels/LabelSheet.h"
#include "labels/WorkList.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "platform/Spreadsheet.h"
#include "platform/TwipsSurface.h"
#include "shared/Ean13.h"
#include "shared/ExcelExport.h"
#include "shared/Forms.h"
#include "shared/LendingRules.h"
#include "shared/ResultModel.h"
#include "main/Passwords.h"
#include "main/frmAra.h"
#include "shared/LiveSettings.h"
#include "shared/Messages.h"
#include "shared/Numbers.h"
#include "shared/PrintPreview.h"
#include "shared/Session.h"
#include "shared/Stores.h"
#include "shared/TextRules.h"
#include "shared/WindowServices.h"
#include "shared/ToolIcons.h"
#include "shared/WindowFit.h"

namespace vk {

QString bookNumberTooLongText()
{
    return QStringLiteral("Girmiş olduğunuz kitap kodu barkod yapısına uygun değildir.\r\n"
                          "Barkod yapısına uygun olması için en fazla 12 karakterden oluşan sayısal ifadeden oluşması "
                          "gerekir.\r\nLütfen Kitap Kayıtları bölümünden kitabın barkod kaydını düzenleyiniz");
}

QString memberNumberTooLongText()
{
    return QStringLiteral("Girmiş olduğunuz Üye Numarası barkod yapısına uygun değildir.\r\n"
                          "Barkod yapısına uygun olması için en fazla 10 karakterden oluşan sayısal ifadeden oluşması "
                          "gerekir.\r\nLütfen Üye Kayıtları bölümünden Üye Numarası kaydını düzenleyiniz");
}

QString ambiguousNumberText()
{
    return QStringLiteral("Bu numara birden fazla kayıtta bulunuyor. Lütfen kayıtları düzenledikten sonra tekrar deneyiniz.");
}

QString labelDoesNotFitText()
{
    return QStringLiteral("Barkod etiketi sayfaya sığmıyor. Lütfen sayfa, kenar boşluğu ve etiket ölçülerini kontrol ediniz.");
}

QString copiesRangeText() { return QStringLiteral("Baskı adedi 0 ile 999 arasında bir tam sayı olmalıdır."); }

namespace {

// The key does three jobs: it picks the icon, names the object and travels as the action's data,
// which the bar's actionTriggered handler passes on as the command. A new button therefore works
// once its key is handled in that dispatcher.
QAction* keyAction(QToolBar* bar, const QString& caption, const char* key)
{
    QAction* a = bar->addAction(caption);
    setToolIconForKey(a, QString::fromLatin1(key));
    a->setData(QString::fromLatin1(key));
    a->setObjectName(QString::fromLatin1(key));
    return a;
}

QLineEdit* numberBox(QWidget* parent, const char* name, int maxLength = 0)
{
    // A validator is used instead of setMaxLength because setMaxLength would also cut text set by
    // the program. A maxLength of 0 leaves the box without a limit.
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    // The length limits typing only: the program writes longer texts ("215,9").
    if (maxLength > 0)
        box->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("^.{0,%1}$").arg(maxLength)), box));
    box->setMaximumWidth(px(900));
    return box;
}

// A number that the settings store keeps: the text read in the Turkish format,
// rounded halves to even; anything unreadable is stored as 0.
qint32 storedNumber(const QString& text)
{
    // Turkish reading comes first, so "215,9" becomes 215.9 and is kept as 216, and "44,5" becomes
    // 44. If that fails, the number at the start of the text is used, with the comma turned into a
    // point.
    const QString t = text.trimmed();
    bool ok = false;
    double v = QLocale(QLocale::Turkish).toDouble(t, &ok);
    if (!ok) v = leadingNumber(QString(t).replace(QLatin1Char(','), QLatin1Char('.')));
    // The range is cut in 64 bits before narrowing: 3000000000 is kept as 2147483647 instead of
    // wrapping round in a qint32.
    return qint32(std::clamp<qint64>(roundHalfEven(v), -2147483647, 2147483647));
}

QString numberText(double v)
{
    // Whole values are written without decimals (210 gives "210"), others with the Turkish comma
    // (215.9 gives "215,9"). The geometry code compares box texts with this form to decide whether
    // a box has to be rewritten.
    return v == std::floor(v) ? QString::number(qint64(v)) : QLocale(QLocale::Turkish).toString(v, 'g', 15);
}
} // namespace

// ---------------------------------------------------------------------------------
// Up-down pair

UpDown::UpDown(QLineEdit* buddy, int min, int max, QWidget* parent) : QWidget(parent), m_buddy(buddy), m_min(min), m_max(max)
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    for (int d : {1, -1}) {
        auto* b = new QToolButton(this);
        b->setArrowType(d > 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setFixedSize(16, 11);
        // A click on an arrow must leave the focus in the number box. If the arrow took it, each
        // step would set off the box's focus-out check, message box included.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, d] { step(d); });
        lay->addWidget(b);
    }
}

void UpDown::step(int delta)
{
    // The text is rounded before the step, so "44,5" goes up to 45. setMaximum can put the maximum
    // below the minimum, and std::clamp needs an ordered range, hence the std::max: a minimum of
    // 40 with a maximum of 30 acts as 40 to 40. Writing the buddy also fires its textChanged,
    // which refreshes the page counts.
    const qint64 v = std::clamp<qint64>(roundHalfEven(sizeValue(m_buddy->text())) + delta, m_min, std::max(m_min, m_max));
    m_buddy->setText(QString::number(v));
}

// ---------------------------------------------------------------------------------
// Building

LabelWindow::LabelWindow(LabelKind kind, QWidget* parent)
    : LabelWindow(kind, kind == LabelKind::Book ? WorkListLayout::books() : WorkListLayout::members(groupLabel()), parent)
{
}

LabelWindow::LabelWindow(LabelKind kind, WorkListLayout layout, QWidget* parent) : QDialog(parent), m_kind(kind)
{
    // CustomizeWindowHint switches off the default title bar buttons, so just the title and the
    // close button asked for here remain.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    keyAction(bar, QStringLiteral("Ayarları Kaydet[F2]"), "kaydet");
    keyAction(bar, QStringLiteral("Listeyi Temizle[F6]"), "temizle");
    // keyAction has already picked an icon by the key "barkod"; the preview icon set here replaces
    // it.
    setToolIcon(keyAction(bar, QStringLiteral("Baskı Önizleme[F9]"), "barkod"), ToolIcon::Preview);
    excelButton = new QToolButton(bar);
    excelButton->setIcon(toolIcon(ToolIcon::Export));
    excelButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    excelButton->setObjectName(QStringLiteral("excel"));
    excelButton->setPopupMode(QToolButton::MenuButtonPopup);
    auto* excelMenu = new QMenu(excelButton);
    excelMenu->addAction(QStringLiteral("Tümünü Gönder"))->setData(QStringLiteral("tumu"));
    // In this menu "sepet" stands for the marked rows, through ExcelYaz(false), while the bar's
    // "sepet" opens the basket finder. The two keys go to different handlers and must not be
    // merged.
    excelMenu->addAction(QString())->setData(QStringLiteral("sepet"));
    excelButton->setMenu(excelMenu);
    // A widget in a tool bar is shown and hidden through the action that addWidget returns, not
    // through the widget itself, so that action is kept for the permission check in Form_Load and
    // for F7.
    excelAction = bar->addWidget(excelButton);
    keyAction(bar, QStringLiteral("İşlem Sepeti[F8]"), "sepet");
    keyAction(bar, QStringLiteral("Kapat[ESC]"), "kapat");
    keyAction(bar, QStringLiteral("Yardım [F1]"), "yardim");
    connect(bar, &QToolBar::actionTriggered, this, [this](QAction* a) { bar_ButtonClick(a->data().toString()); });
    // The Excel button is a widget in the bar, not one of its triggering actions, so
    // actionTriggered does not report its click and it needs a connection of its own.
    connect(excelButton, &QToolButton::clicked, this, [this] { bar_ButtonClick(QStringLiteral("excel")); });
    connect(excelMenu, &QMenu::triggered, this, [this](QAction* a) { excelMenu_Click(a->data().toString()); });

    picForm = new QWidget(this);
    txtBarkod = new QLineEdit(picForm);
    txtBarkod->setObjectName(QStringLiteral("txtBarkod"));
    txtBarkod->setMaxLength(kNumberBoxLength);
    txtBarkod->setStyleSheet(QStringLiteral("background: rgb(192,255,192);"));
    txtMiktar = numberBox(picForm, "txtMiktar", 3);
    txtMiktar->setText(QStringLiteral("1"));
    txtMiktar->setStyleSheet(QStringLiteral("background: rgb(255,192,192);"));
    connect(txtMiktar, &QLineEdit::textChanged, this, [this] { keepDigitsAndComma(txtMiktar); });
    chkBos = new QCheckBox(QStringLiteral("&Boş Etiket Ekle"), picForm);
    cmdBarBul0 = new QToolBar(picForm);
    cmdBarBul0->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnEkle = new QPushButton(QStringLiteral("Listeye Ekle [F5]"), this);
    // Push buttons in a QDialog are auto-default, and Enter in some box would press one of them.
    // Enter is handled in numberBoxEnter instead, so the buttons give this up.
    btnEkle->setAutoDefault(false);
    connect(btnEkle, &QPushButton::clicked, this, [this] { btnEkle_Click(); });

    workList = new WorkList(std::move(layout), this);
    liste = new QTableView(picForm);
    liste->setObjectName(QStringLiteral("liste"));
    liste->setModel(workList);
    liste->setSelectionMode(QAbstractItemView::SingleSelection);
    liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    liste->verticalHeader()->hide();
    liste->verticalHeader()->setDefaultSectionSize(20);
    // Column 1 holds the number, 13 characters in both lists: it is shown whole.
    for (int c = 0; c < workList->columnCount(); ++c)
        liste->setColumnWidth(c, std::max(1, fitColumnWidth(liste, workList->layout().widthsTwips.value(c),
                                                            workList->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                                                            c == 1 ? typical::bookNumber : QString())));
    // Column 0 carries the record id that appendRecordRow puts first. It is hidden rather than
    // left out, so the layout's column numbers match the model's.
    liste->setColumnHidden(0, true);
    connect(liste, &QTableView::pressed, this, [this](const QModelIndex& i) { liste_MouseDown(i.row(), i.column()); });
    connect(liste, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { liste_DblClick(i.row(), i.column()); });

    btnCikar = new QPushButton(QStringLiteral("Seçilenleri Listeden Çıkar[DEL]"), picForm);
    btnCikar->setAutoDefault(false);
    connect(btnCikar, &QPushButton::clicked, this, [this] { btnCikar_Click(); });
    cmdBarBul2 = new QToolBar(picForm);
    cmdBarBul2->setOrientation(Qt::Vertical);
    keyAction(cmdBarBul2, QStringLiteral("▲"), "yukari")->setToolTip(QStringLiteral("Bir satır yukarı taşı"));
    keyAction(cmdBarBul2, QStringLiteral("▼"), "asagi")->setToolTip(QStringLiteral("Bir satır aşağı taşı"));
    toolKitapTurIsaret = new QToolBar(picForm);
    toolKitapTurIsaret->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    keyAction(toolKitapTurIsaret, QStringLiteral("Tümünü İşaretle[F11]"), "tumu");
    keyAction(toolKitapTurIsaret, QStringLiteral("Tümünü Kaldır[F12]"), "kaldir");
    connect(toolKitapTurIsaret, &QToolBar::actionTriggered, this,
            [this](QAction* a) { toolKitapTurIsaret_ButtonClick(a->data().toString()); });
    lblInfo = new QLabel(QStringLiteral("Toplam sayfa Bilgisi"), picForm);

    frameBar = new ExportProgressFrame(this);
    connect(frameBar->cmdBarBul1, &QPushButton::clicked, this, [this] { cmdBarBul_ButtonClick(QStringLiteral("durdur")); });

    kutu = new QFrame(picForm);
    kutu->setFrameShape(QFrame::Box);
    kutu->setFixedSize(px(2500), px(1800));
    kutu->setStyleSheet(QStringLiteral("background: white;"));
    // The sample label: its parts lie where the printed label has them, text over the symbol too.
    kutu->setProperty("canvas", true);
    pean = new QLabel(kutu);
    // 1815 by 975 is also the size Form_Load gives the surface on which it draws the sample
    // symbol; change both together.
    pean->setGeometry(px(360), 0, px(1815), px(975));
    lblKurum = new QLabel(QStringLiteral("Kurum Adınız"), kutu);
    // Plain text is forced because QLabel would otherwise take typed text that looks like markup
    // for rich text. The label shows the whole filled-in label text, not just the institution.
    lblKurum->setTextFormat(Qt::PlainText);
    lblKurum->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblKurum->setWordWrap(true);
    txtEtktMetin = new QTextEdit(picForm);
    txtEtktMetin->setObjectName(QStringLiteral("txtEtktMetin"));
    txtEtktMetin->setAcceptRichText(false);
    connect(txtEtktMetin, &QTextEdit::textChanged, this, [this] { txtEtktMetin_Change(); });

    txtBoslukSag = numberBox(picForm, "txtBoslukSag");
    txtBoslukAlt = numberBox(picForm, "txtBoslukAlt");
    txtBrkdEn = numberBox(picForm, "txtBrkdEn");
    txtBrkdBoy = numberBox(picForm, "txtBrkdBoy");
    txtUstten = numberBox(picForm, "txtUstten", 4);
    txtSoldan = numberBox(picForm, "txtSoldan", 4);
    txtEn = numberBox(picForm, "txtEn", 4);
    txtBoy = numberBox(picForm, "txtBoy", 4);
    cmbCizgi = new QComboBox(picForm);
    cmbCizgi->addItems(borderNames());
    cmbKagitTur = new QComboBox(picForm);
    // activated reports a choice by the user and nothing else. Code that sets the index itself, as
    // Form_Load and ayarYukle do, has to call cmbKagitTur_Click afterwards.
    connect(cmbKagitTur, &QComboBox::activated, this, [this] { cmbKagitTur_Click(); });
    // The flag keeps ayarYukle's own change of the border from recounting the page while the other
    // boxes still hold old values.
    connect(cmbCizgi, &QComboBox::currentIndexChanged, this, [this] {
        if (m_settingsLoaded) updatePageInfo();
    });
    udEn = new UpDown(txtEn, 0, 5000, picForm);
    udBoy = new UpDown(txtBoy, 0, 5000, picForm);
    // The upper limit of 10000 for the label's width and height is a starting value:
    // geometryBox_GotFocus replaces it with the page's size when the box gets the focus.
    UpDown2 = new UpDown(txtBrkdEn, 40, 10000, picForm);
    UpDown1 = new UpDown(txtBrkdBoy, 25, 10000, picForm);
    cmdBarBul3 = new QToolBar(picForm);
    cmdBarBul3->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    lblBilgi = new QLabel(QStringLiteral("1 sayfada "), picForm);

    // Membership in this list is what gives a box its change, focus-in and focus-out handling. The
    // event filter looks boxes up here, so a new size box has to be added to it.
    m_geometryBoxes = {txtEn, txtBoy, txtUstten, txtSoldan, txtBrkdEn, txtBrkdBoy, txtBoslukSag, txtBoslukAlt};
    for (QLineEdit* box : m_geometryBoxes)
        connect(box, &QLineEdit::textChanged, this, [this, box] { geometryBox_Change(box); });
    for (QToolBar* tb : {cmdBarBul0, cmdBarBul2, cmdBarBul3})
        connect(tb, &QToolBar::actionTriggered, this, [this](QAction* a) { cmdBarBul_ButtonClick(a->data().toString()); });
}

void LabelWindow::buildLayout(QWidget* entryArea, QWidget* designExtras)
{
    // Small icons keep the window's five bars low enough for the card window to fit the screen.
    for (QToolBar* b : findChildren<QToolBar*>()) useLowToolBar(b);
    // Runs after the label kind has made its own controls, because findChildren, here and for the
    // event filter at the end, sees just the widgets that exist by now. A control added later
    // would miss both the low bar style and the window's keys. designExtras may be null.
    keepToolKeysWhole(bar); // the label kind has named its Excel key by now
    // The entry keys come from the label kind; their icons follow their keys here.
    for (QAction* a : cmdBarBul0->actions() + cmdBarBul3->actions()) {
        // Keys without an entry in this chain get ToolIcon::None, which also replaces the icon
        // keyAction may have set from the key.
        const QString key = a->data().toString();
        setToolIcon(a, key == QLatin1String("kitap")        ? ToolIcon::Search
                       : key == QLatin1String("liste")      ? ToolIcon::Add
                       : key == QLatin1String("ayarOnizle") ? ToolIcon::Preview
                                                             : ToolIcon::None);
    }
    auto* listArea = new QHBoxLayout;
    listArea->addWidget(liste, 1);
    listArea->addWidget(cmdBarBul2);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(btnCikar);
    listButtons->addStretch(1);
    listButtons->addWidget(toolKitapTurIsaret);

    auto* sample = new QVBoxLayout;
    sample->addWidget(kutu);
    auto* textBox = new QVBoxLayout;
    textBox->addWidget(new QLabel(QStringLiteral("Etiket Metni"), picForm));
    textBox->addWidget(txtEtktMetin);
    if (designExtras) textBox->addWidget(designExtras);

    // One line of a settings grid: caption, box and, where there is one, the arrow pair. The combo
    // boxes pass a null ud and leave the third column empty.
    auto row = [this](QGridLayout* g, int r, const QString& caption, QWidget* box, QWidget* ud) {
        auto* l = new QLabel(caption, picForm);
        l->setBuddy(box);
        g->addWidget(l, r, 0);
        g->addWidget(box, r, 1);
        if (ud) g->addWidget(ud, r, 2);
    };
    auto* gaps = new QGroupBox(m_kind == LabelKind::Book ? QStringLiteral("Etiket Aralığı")
                                                          : QStringLiteral("Etiketler Arası Mesafe"), picForm);
    auto* gg = new QGridLayout(gaps);
    // This pair is not kept in a member because its range stays as built, unlike those of the
    // label size, whose maximum follows the page.
    row(gg, 0, QStringLiteral("Sağ Boşluk(mm)"), txtBoslukSag, new UpDown(txtBoslukSag, 0, 10000, picForm));
    row(gg, 1, QStringLiteral("Alt Boşluk(mm)"), txtBoslukAlt, new UpDown(txtBoslukAlt, 0, 10000, picForm));
    auto* sizes = new QGroupBox(QStringLiteral("Etiket Boyutları"), picForm);
    auto* gs = new QGridLayout(sizes);
    row(gs, 0, QStringLiteral("Genişlik(mm)"), txtBrkdEn, UpDown2);
    row(gs, 1, QStringLiteral("Yükseklik(mm)"), txtBrkdBoy, UpDown1);
    row(gs, 2, QStringLiteral("Kenarlık"), cmbCizgi, nullptr);
    auto* page = new QGroupBox(QStringLiteral("Sayfa Ayarı(mm olarak Giriniz)"), picForm);
    auto* gp = new QGridLayout(page);
    row(gp, 0, QStringLiteral("Üstten Boşluk"), txtUstten, new UpDown(txtUstten, 0, 5000, picForm));
    row(gp, 1, QStringLiteral("Soldan Boşluk"), txtSoldan, new UpDown(txtSoldan, 0, 5000, picForm));
    row(gp, 2, QStringLiteral("Kağıt Türü"), cmbKagitTur, nullptr);
    row(gp, 3, QStringLiteral("Yükseklik"), txtBoy, udBoy);
    row(gp, 4, QStringLiteral("Genişlik"), txtEn, udEn);
    gp->addWidget(cmdBarBul3, 5, 0, 1, 3);
    gp->addWidget(lblBilgi, 6, 0, 1, 3);

    auto* design = new QGroupBox(QStringLiteral("Barkod Tasarımı"), picForm);
    m_labelDesign = design;
    auto* dl = new QHBoxLayout(design);
    dl->addLayout(sample);
    dl->addLayout(textBox, 1);
    dl->addWidget(sizes);
    dl->addWidget(gaps);
    dl->addWidget(page);

    auto* pf = new QVBoxLayout(picForm);
    pf->setContentsMargins(0, 0, 0, 0);
    pf->addWidget(entryArea);
    pf->addLayout(listArea, 1);
    pf->addLayout(listButtons);
    pf->addWidget(lblInfo);
    pf->addWidget(design);

    auto* main = new QVBoxLayout(this);
    main->addWidget(bar);
    main->addWidget(picForm, 1);
    main->addWidget(frameBar);

    // The window sees every key before its controls.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// ---------------------------------------------------------------------------------
// Load, close and keys

void LabelWindow::Form_Load()
{
    // Cleared before a box is touched: with the flag set, each text written below would run
    // updatePageInfo on a mixture of old and new sizes. ayarYukle sets it again at its end.
    m_settingsLoaded = false;
    m_busy = false;
    m_finderId = 0;
    workList->clear();
    frameBar->hide();
    picForm->setEnabled(true);
    {
        // The sample number is fixed, but the form differs by kind: books draw it with a check
        // digit, members zero-padded.
        ImageSurface sample(1815, 975, Qt::white);
        drawEan13(QStringLiteral("1234567890123"), sample,
                  m_kind == LabelKind::Book ? Ean13Form::CheckDigit : Ean13Form::ZeroPadded);
        pean->setPixmap(QPixmap::fromImage(sample.image()));
    }
    {
        const QSignalBlocker b(cmbKagitTur);
        cmbKagitTur->clear();
        cmbKagitTur->addItems(paperNames());
        // Entry 1 is the paper that stays in force when the stored paper index turns out to lie
        // outside the list.
        cmbKagitTur->setCurrentIndex(1);
    }
    // Called by hand since the combo's activated signal does not fire for a change made in code.
    // It fills in the paper's size and locks or frees the size boxes.
    cmbKagitTur_Click();
    txtBarkod->clear();
    txtMiktar->setText(QStringLiteral("1"));
    chkBos->setChecked(false);
    // Exports need permission 8 (printing), as in every list window.
    excelAction->setVisible(hasPermission(8));
    loadExtras();
    // Goes last because it ends the loading phase: it counts the page once and then lets the size
    // boxes react to changes.
    ayarYukle();
}

void LabelWindow::showReadyToScan()
{
    // Serves a window that is already open as well: show alone would leave it behind the others,
    // so it is raised and activated. The cursor goes to the number box so that a scanner's keys
    // land there; during a run that box is disabled and the focus stays where it is.
    show();
    raise();
    activateWindow();
    if (txtBarkod->isEnabled()) txtBarkod->setFocus();
}

void LabelWindow::closeEvent(QCloseEvent* event)
{
    // A run's loop is still on the stack when this event comes in through processEvents. Closing
    // is refused until endRun or the end of the export has cleared m_busy, because the loop goes
    // on using the list and the progress frame.
    if (m_busy) {
        event->ignore();
        return;
    }
    event->accept();
    windowServices().showMainWindow();
}

void LabelWindow::reject()
{
    // While the progress frame is up, Esc asks the run to stop, and the loop sees the request
    // after the current step. Otherwise close is used so that closeEvent runs and brings the main
    // window back; QDialog's own reject would just hide the dialog.
    if (frameBar->isVisible()) {
        m_stopRequested = true;
        return;
    }
    close();
}

bool LabelWindow::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Other modifier bits, such as the keypad's, are dropped so that a key from the number pad
    // counts as unmodified. The result true means that the key is used up and reaches neither the
    // control nor the later steps of eventFilter.
    modifiers &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        reject();
        return true;
    }
    if (frameBar->isVisible()) return true; // only Esc while a run is on
    if (modifiers == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_F1: bar_ButtonClick(QStringLiteral("yardim")); return true;
        case Qt::Key_F2: bar_ButtonClick(QStringLiteral("kaydet")); return true;
        case Qt::Key_F3: openFinder(); return true;
        case Qt::Key_F5: btnEkle_Click(); return true;
        case Qt::Key_F6: bar_ButtonClick(QStringLiteral("temizle")); return true;
        case Qt::Key_F7:
            // Without the export permission the button is hidden and F7 does nothing, but the key
            // still counts as used.
            if (excelAction->isVisible()) bar_ButtonClick(QStringLiteral("excel"));
            return true;
        case Qt::Key_F8: bar_ButtonClick(QStringLiteral("sepet")); return true;
        // "Baskı Önizleme[F9]"; the sample sheet is Ctrl+M ("Ayar Önizle&me").
        case Qt::Key_F9: bar_ButtonClick(QStringLiteral("barkod")); return true;
        case Qt::Key_F10: cmdBarBul_ButtonClick(QStringLiteral("Hizli")); return true;
        case Qt::Key_F11:
        case Qt::Key_F12:
            // isVisibleTo asks whether the bar itself has been hidden inside the window, whatever
            // the state of the window. Where it is hidden, F11 and F12 are swallowed without
            // effect.
            if (toolKitapTurIsaret->isVisibleTo(this))
                toolKitapTurIsaret_ButtonClick(key == Qt::Key_F11 ? QStringLiteral("tumu") : QStringLiteral("kaldir"));
            return true;
        default: return false;
        }
    }
    if (modifiers == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_B: chkBos->setChecked(!chkBos->isChecked()); return true;
        case Qt::Key_M: cmdBarBul_ButtonClick(QStringLiteral("ayarOnizle")); return true;
        case Qt::Key_Up: cmdBarBul_ButtonClick(QStringLiteral("yukari")); return true;
        case Qt::Key_Down: cmdBarBul_ButtonClick(QStringLiteral("asagi")); return true;
        // Ctrl combinations that are not common to both kinds go on to windowKey, whose answer
        // decides whether the key is used up.
        default: return windowKey(key, modifiers);
        }
    }
    return false;
}

bool LabelWindow::holdsTextToEdit(const QObject* control)
{
    // Decides who owns the Delete key. A box with text the user can change keeps it; an empty or
    // read-only one, or another kind of control, leaves it to the work list.
    if (auto* box = qobject_cast<const QLineEdit*>(control)) return !box->isReadOnly() && !box->text().isEmpty();
    if (auto* combo = qobject_cast<const QComboBox*>(control)) return combo->isEditable() && !combo->currentText().isEmpty();
    if (auto* text = qobject_cast<const QTextEdit*>(control)) return !text->isReadOnly() && !text->document()->isEmpty();
    return false;
}

bool LabelWindow::numberBoxEnter(QObject* watched, const QKeyEvent* key)
{
    // Enter adds from the number box (and, in the book window, from the copies box) by the
    // window's own keys, not by a default button that follows focus events: those do not
    // come back after a message box when the window is not made active again.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // Enter on the number pad carries KeypadModifier and must count like the main Enter; with
    // Shift, Ctrl or Alt the key is left alone.
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    if (watched != txtBarkod && !(watched == txtMiktar && m_kind == LabelKind::Book)) return false;
    btnEkle_Click();
    return true;
}

bool LabelWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The order of the tests is the order of precedence: window keys, Enter in the entry boxes,
    // Delete for the marked rows, then the list's own keys. While the progress frame is visible
    // Form_KeyDown answers true for each key, so the later steps are not reached. The scan
    // detector is fed before them all, as it needs the keys that are used up too.
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // The keys of the number box tell a scanner's run from a person's typing.
        if (watched == txtBarkod) m_scanEnter = m_scanRun.feed(*ke) == ScanRun::Step::ScanEnter;
        if (Form_KeyDown(ke->key(), ke->modifiers())) return true;
        if (numberBoxEnter(watched, ke)) return true;
        // deleteKeyAnywhere lets the label kind decide whether Delete works outside the list.
        // Where it does not, liste_KeyDown still handles the key when the list has the focus.
        if (ke->key() == Qt::Key_Delete && !(ke->modifiers() & ~Qt::KeypadModifier) && deleteKeyAnywhere() &&
            !holdsTextToEdit(watched)) {
            btnCikar_Click();
            return true;
        }
        if (watched == liste && liste_KeyDown(ke->key())) return true;
    } else if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched); box && m_geometryBoxes.contains(box)) geometryBox_GotFocus(box);
    } else if (event->type() == QEvent::FocusOut) {
        if (auto* box = qobject_cast<QLineEdit*>(watched); box && m_geometryBoxes.contains(box)) {
            // After the focus has settled, so that the message box does not fight over it.
            QTimer::singleShot(0, this, [this, box] { geometryBox_LostFocus(box); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------
// Tool bars

void LabelWindow::bar_ButtonClick(const QString& key)
{
    // During a run the bar stays enabled, since beginRun disables just picForm; this test is what
    // keeps its commands from starting inside the run.
    if (m_busy) return;
    if (key == QLatin1String("sepet")) {
        openBasketFinder();
    } else if (key == QLatin1String("kaydet")) {
        kaydet();
    } else if (key == QLatin1String("barkod")) {
        if (workList->rows() == 0) {
            refusal(QStringLiteral("Listede Kayıt Mevcut Değil."));
            return;
        }
        // Refreshes baskimiktar and counts, which the next test and showSheet read. A list that
        // has rows can still total 0, which is why it gets a second refusal with its own text.
        updatePageInfo();
        if (baskimiktar == 0) {
            refusal(nothingToPrintText());
            return;
        }
        // The notice about numbers printed as text comes before the preview opens, so the user
        // knows of them when looking at the sheet.
        tellTextLabels();
        showSheet(false);
    } else if (key == QLatin1String("temizle")) {
        if (msgBox(QStringLiteral("Listedeki kayıtlar temizlenecek. Devam etmek istiyormusunuz?"), MsgIcon::Question,
                   MsgButtons::YesNo, QStringLiteral("Temizle"), 0, this) == MsgResult::No)
            return;
        workList->clear();
        updatePageInfo();
    } else if (key == QLatin1String("kapat")) {
        close();
    } else if (key == QLatin1String("excel")) {
        ExcelYaz(true);
    } else if (key == QLatin1String("yardim")) {
        showHelp(m_helpKey);
    }
}

void LabelWindow::excelMenu_Click(const QString& key)
{
    if (m_busy) return;
    if (key == QLatin1String("tumu")) ExcelYaz(true);
    else if (key == QLatin1String("sepet")) ExcelYaz(false);
}

void LabelWindow::cmdBarBul_ButtonClick(const QString& key)
{
    // Tested ahead of m_busy, because stopping makes sense during a run and would otherwise be
    // turned away by the next test.
    if (key == QLatin1String("durdur")) {
        m_stopRequested = true;
        return;
    }
    if (m_busy) return;
    if (key == QLatin1String("kitap")) {
        openFinder();
    } else if (key == QLatin1String("liste")) {
        btnEkle_Click();
        // Cleared after the add, so btnEkle_Click still runs with the tick as the user set it and
        // the next entry starts without it.
        chkBos->setChecked(false);
    } else if (key == QLatin1String("yukari") || key == QLatin1String("asagi")) {
        const int r = liste->currentIndex().row();
        const int to = key == QLatin1String("yukari") ? r - 1 : r + 1;
        // The second argument is the distance, -1 or +1: moving row 2 up gives to = 1 and a
        // distance of -1. The selection follows only when moveRow reports success, so it stays put
        // otherwise.
        if (workList->moveRow(r, to - r)) {
            liste->setCurrentIndex(workList->index(to, 1));
            liste->selectRow(to);
        }
    } else if (key == QLatin1String("ayarOnizle")) {
        // showSheet tests counts, which has to match what the boxes hold now.
        updatePageInfo();
        showSheet(true);
    } else if (key == QLatin1String("Hizli")) {
        runRange();
    }
}

// ---------------------------------------------------------------------------------
// Work list

void LabelWindow::toolKitapTurIsaret_ButtonClick(const QString& key)
{
    if (m_busy || workList->rows() == 0) return;
    // Any key other than "tumu" clears the marks, so F12 and its button need no branch of their
    // own.
    workList->setAllMarks(key == QLatin1String("tumu"));
    updatePageInfo();
}

void LabelWindow::btnCikar_Click()
{
    if (m_busy) return;
    if (msgBox(QStringLiteral("Seçilen tüm satırlar silinecek.Devam etmek istiyormusunuz?"), MsgIcon::Critical,
               MsgButtons::YesNo, QStringLiteral("Sil"), 0, this) != MsgResult::Yes)
        return;
    // The marks decide what goes, not the highlighted row; a highlighted row without a mark stays
    // in the list.
    workList->removeMarked();
    updatePageInfo();
}

void LabelWindow::cikar(int row)
{
    // Takes out one row without asking, unlike btnCikar_Click. It is reached from the remove
    // column and from Backspace, and both callers have checked the row first.
    workList->removeRow(row);
    updatePageInfo();
}

void LabelWindow::liste_MouseDown(int row, int column)
{
    if (m_busy || row < 0 || row >= workList->rows()) return;
    // The layout says which columns act as buttons, so the same code serves both lists although
    // their columns differ. A press in another column merely selects.
    if (column == workList->layout().markColumn) {
        workList->toggle(row);
        updatePageInfo();
    } else if (column == workList->layout().removeColumn) {
        cikar(row);
    }
}

bool LabelWindow::liste_KeyDown(int key)
{
    const int row = liste->currentIndex().row();
    switch (key) {
    case Qt::Key_Delete: btnCikar_Click(); return true;
    // The key counts as used even without a current row, so the table's own handling of Space does
    // not come into play.
    case Qt::Key_Space:
        if (row >= 0 && row < workList->rows()) {
            workList->toggle(row);
            updatePageInfo();
        }
        return true;
    case Qt::Key_Backspace:
        if (row >= 0 && row < workList->rows()) cikar(row);
        return true;
    default: return false;
    }
}

void LabelWindow::liste_DblClick(int row, int column)
{
    const WorkListLayout& l = workList->layout();
    // at is the column's place among the editable ones, and editWords runs parallel to that list.
    // With editable columns 3 and 5, column 5 gives at = 1 and takes the second word. Without
    // words the column's heading stands in; -1 means the column cannot be edited.
    const int at = int(l.editableColumns.indexOf(column));
    if (m_busy || row < 0 || row >= workList->rows() || at < 0) return;
    const QString word = l.editWords.isEmpty() ? l.headers.value(column) : l.editWords.value(at);
    const std::optional<QString> answer = dialogs().input(QStringLiteral("Yeni ") + word + QStringLiteral(" Düzenle"),
                                                          QStringLiteral("Miktar Değiştir"), workList->cell(row, column), this);
    // Cancelling and answering with nothing have the same effect: the cell stays as it was.
    if (!answer || answer->isEmpty()) return;
    const QString text = trimBlanks(*answer);
    if (column == l.copiesColumn) {
        int copies = 0;
        if (!parseCopies(text, &copies)) {
            refusal(copiesRangeText());
            return;
        }
        // Written back from the parsed number, not from the typed text, so the cell holds the
        // count in its plain form.
        workList->setCell(row, column, QString::number(copies));
    } else {
        workList->setCell(row, column, text);
    }
    updatePageInfo();
}

// ---------------------------------------------------------------------------------
// Geometry and page count

void LabelWindow::cmbKagitTur_Click()
{
    // For custom paper the size boxes and their arrows are opened to the user; for the other
    // papers they are locked and follow the paper. Where paperSize gives no size the boxes keep
    // their text.
    const int index = cmbKagitTur->currentIndex();
    const bool custom = index == kCustomPaper;
    txtEn->setEnabled(custom);
    txtBoy->setEnabled(custom);
    udEn->setVisible(custom);
    udBoy->setVisible(custom);
    double w = 0, h = 0;
    if (!paperSize(index, &w, &h)) return;
    const QString wt = numberText(w), ht = numberText(h);
    // Once settings are loaded, writing the box leads through geometryBox_Change and
    // updatePageInfo back to this method. The second pass finds the text already equal, and the
    // chain ends.
    if (txtEn->text() != wt) txtEn->setText(wt);
    if (txtBoy->text() != ht) txtBoy->setText(ht);
}

SheetGeometry LabelWindow::currentGeometry() const
{
    // Reads the boxes afresh on each call, so the result reflects text still being typed. The
    // label's sides are lifted to their minimum here: a "4" on the way to "44" counts as the
    // minimum size and does not give a tiny label for a moment. The box text itself is left alone.
    SheetGeometry g;
    g.pageWidth = mmToTwips(sizeValue(txtEn->text()));
    g.pageHeight = mmToTwips(sizeValue(txtBoy->text()));
    g.labelWidth = mmToTwips(std::max(kMinLabelWidthMm, sizeValue(txtBrkdEn->text())));
    g.labelHeight = mmToTwips(std::max(kMinLabelHeightMm, sizeValue(txtBrkdBoy->text())));
    g.gapRight = mmToTwips(sizeValue(txtBoslukSag->text()));
    g.gapBottom = mmToTwips(sizeValue(txtBoslukAlt->text()));
    g.marginLeft = mmToTwips(sizeValue(txtSoldan->text()));
    g.marginTop = mmToTwips(sizeValue(txtUstten->text()));
    // An empty choice (-1) in the border box is drawn as border 1.
    g.border = cmbCizgi->currentIndex() < 0 ? 1 : cmbCizgi->currentIndex();
    return g;
}

void LabelWindow::updatePageInfo()
{
    // Comes first so that a fixed paper's own size is back in the boxes before they are measured.
    // The fields filled below are a cache: code that changes rows, marks, copies or sizes has to
    // call this method before the preview or the texts read them.
    cmbKagitTur_Click();
    const SheetGeometry g = currentGeometry();
    pageWidthTwips = g.pageWidth;
    pageHeightTwips = g.pageHeight;
    kutuEn = g.labelWidth;
    kutuBoy = g.labelHeight;
    boslukSag = QString::number(g.gapRight);
    boslukAlt = QString::number(g.gapBottom);
    counts = sheetCounts(g);
    baskimiktar = workList->total();
    pageCount = labelPageCount(baskimiktar, counts.perPage());
    lblBilgi->setText(QStringLiteral(" 1 sayfada ") + QString::number(counts.across) + QStringLiteral(" x ") +
                      QString::number(counts.down) + QLatin1Char('=') + QString::number(counts.perPage()) +
                      QStringLiteral(" Adet barkod yazdırılacak"));
    lblInfo->setText(QStringLiteral("Toplam ") + QString::number(baskimiktar) + QStringLiteral(" Adet Barkod Etiketi ") +
                     QString::number(pageCount) + QStringLiteral(" sayfada yazdırılacak"));
}

void LabelWindow::geometryBox_Change(QLineEdit* box)
{
    // Drops the changes made while the settings are being written into the boxes; ayarYukle counts
    // the page once when it has finished.
    if (!m_settingsLoaded) return;
    keepDigitsAndComma(box);
    updatePageInfo();
}

void LabelWindow::geometryBox_GotFocus(QLineEdit* box)
{
    // The arrows of the label's size may go up to the page's size, rounded to whole millimetres: a
    // page of 215,9 gives 216. It is set on entry because the page may have changed since;
    // UpDown::step copes with a page smaller than the label's minimum.
    if (box == txtBrkdEn) UpDown2->setMaximum(int(roundHalfEven(sizeValue(txtEn->text()))));
    else if (box == txtBrkdBoy) UpDown1->setMaximum(int(roundHalfEven(sizeValue(txtBoy->text()))));
}

void LabelWindow::geometryBox_LostFocus(QLineEdit* box)
{
    // Checks the box just left against the others and corrects that box, taking the others as
    // right. With a page of 210 and a gap of 5, a label of 220 is cut to 205; if the page's width
    // was left instead, at 50 with a label of 44 and a gap of 10, the page grows to 54. The
    // margins take no part in the comparison.
    if (!box || !m_geometryBoxes.contains(box)) return;
    const double pageW = sizeValue(txtEn->text()), pageH = sizeValue(txtBoy->text());
    const double labelW = sizeValue(txtBrkdEn->text()), labelH = sizeValue(txtBrkdBoy->text());
    const double gapH = sizeValue(txtBoslukSag->text()), gapV = sizeValue(txtBoslukAlt->text());
    const bool wide = pageW < labelW + gapH, tall = pageH < labelH + gapV;
    auto correct = [&](const char* text, QLineEdit* target, double value) {
        msgBox(QString::fromUtf8(text), MsgIcon::Critical, MsgButtons::Ok, appTitle(), 0, this);
        // The new text runs geometryBox_Change, so the page counts follow the correction without a
        // further call.
        target->setText(numberText(value));
    };
    if (box == txtEn && wide) correct("Sayfa genişliği Barkod Etiket genişliğinden küçük olamaz", txtEn, labelW + gapH);
    else if (box == txtBoy && tall) correct("Sayfa yüksekliği Barkod Etiket yüksekliğinden küçük olamaz", txtBoy, labelH + gapV);
    else if (box == txtBrkdEn && wide) correct("Barkod Etiket genişliği sayfa genişliğinden büyük olamaz", txtBrkdEn, pageW - gapH);
    else if (box == txtBrkdBoy && tall) correct("Barkod Etiket boyu sayfa boyundan büyük olamaz", txtBrkdBoy, pageH - gapV);
    else if (box == txtBoslukSag && wide) correct("Barkod Etiket genişliği sayfa genişliğinden büyük olamaz", txtBoslukSag, pageW - labelW);
    else if (box == txtBoslukAlt && tall) correct("Barkod Etiket boyu sayfa boyundan büyük olamaz", txtBoslukAlt, pageH - labelH);
    if (box == txtUstten || box == txtSoldan) return;

    // Brings the text into the usual form, so that "044" becomes "44". The two margin boxes have
    // left the method before this and keep their text as typed.
    const QString normal = numberText(sizeValue(box->text()));
    if (box->text() != normal) box->setText(normal);
    // The minimum is applied after the page check, so a label that the correction made too small
    // is lifted again.
    if (box == txtBrkdEn && sizeValue(box->text()) < kMinLabelWidthMm) box->setText(QStringLiteral("40"));
    if (box == txtBrkdBoy && sizeValue(box->text()) < kMinLabelHeightMm) box->setText(QStringLiteral("25"));
}

// ---------------------------------------------------------------------------------
// Label text

void LabelWindow::txtEtktMetin_Change()
{
    const LabelFields sample = sampleFields(false);
    // Runs at each keystroke and gives the sample the institution from the live settings. The
    // other values are sample words, so the sample does not depend on the rows of the list.
    lblKurum->setText(fillPlaceholders(txtEtktMetin->toPlainText(), m_kind, liveSettings().txtAyar[0], sample));
}

void LabelWindow::cmdKeyEkle_Click(const QString& key)
{
    // "kurum" inserts the institution's name itself as fixed text, which a later change of the
    // name will not alter. The other keys are inserted as they stand, so they are the placeholders
    // themselves.
    const QString piece = key == QLatin1String("kurum") ? liveSettings().txtAyar[0] : key;
    QTextCursor cursor = txtEtktMetin->textCursor();
    const TextInsertion r = insertAtCaret(txtEtktMetin->toPlainText(), cursor.selectionStart(), piece);
    txtEtktMetin->setPlainText(r.text);
    // setPlainText replaces the document and sends the caret to its start. The cursor is therefore
    // fetched again and placed behind the piece; otherwise typing would go on at the top of the
    // text.
    cursor = txtEtktMetin->textCursor();
    cursor.setPosition(r.caret);
    txtEtktMetin->setTextCursor(cursor);
}

// ---------------------------------------------------------------------------------
// Sheet

std::shared_ptr<LabelSheet> LabelWindow::buildSheet(bool sample) const
{
    // Works out the geometry itself instead of using the cached fields. The sample needs no list:
    // it fills one page with labels coded 1, 2, 3 and so on up to the page's capacity.
    SheetGeometry g = currentGeometry();
    const QString text = trimBlanks(txtEtktMetin->toPlainText());
    const QString institution = liveSettings().txtAyar[0];
    std::vector<SheetLabel> labels;
    if (sample) {
        const LabelFields words = sampleFields(true);
        const int perPage = sheetCounts(g).perPage();
        for (int n = 1; n <= perPage; ++n)
            labels.push_back({false, countCode(n), fillPlaceholders(text, m_kind, institution, words), {}, 0});
    } else {
        for (int r = 0; r < workList->rows(); ++r) {
            const WorkRow& row = workList->row(r);
            if (!row.marked) continue;
            SheetLabel label;
            // A blank row still takes up its places on the sheet but gets no code, number or text,
            // which is how used spots on a part-used sheet can be skipped.
            label.blank = row.id == kBlankRow;
            if (!label.blank) {
                // A number whose code would read back as another number is printed as text.
                label.digits = barcodeOf(row.number).value_or(QString());
                label.number = row.number;
                // Just rows with a member record behind them pass on an id; the other rows keep
                // the label's default.
                if (m_kind == LabelKind::Member && row.id > 0) label.memberId = row.id;
                label.text = fillPlaceholders(text, m_kind, institution, fieldsOf(r));
            }
            // One entry per printed label: a marked row with 3 copies gives three equal entries in
            // a row, one with 0 gives none.
            for (int k = workList->copies(r); k > 0; --k) labels.push_back(label);
        }
    }
    // The labels hold their own texts, so later edits of the work list do not reach a sheet that
    // is already open.
    return std::make_shared<LabelSheet>(g, std::move(labels));
}

std::optional<QString> LabelWindow::barcodeOf(const QString& stored) const
{
    // Gives no value when the number cannot be printed as a code. The answer depends on the reader
    // option of the kind, read live, so the same list can give other labels after that option has
    // changed.
    return m_kind == LabelKind::Book ? printedBookCode(stored, liveSettings().chkBarkodKitap)
                                     : printedMemberCode(stored, liveSettings().chkBarkodUye);
}

QString LabelWindow::exportedNumber(int listRow) const
{
    const WorkRow& row = workList->row(listRow);
    if (row.id == kBlankRow) return countCode(0); // the code of the dashes of a blank row: all zeros
    // A number without a code is exported as stored, so its cell is not left empty.
    return barcodeOf(row.number).value_or(row.number);
}

QString LabelWindow::printedPieceWord() const { return QStringLiteral("etikette"); }

int LabelWindow::textLabelCount(int* scannableOtherwise) const
{
    // Counts labels, not rows: a marked row with 3 copies whose number has no code adds 3. If the
    // same number gets a code with the reader option turned round, the 3 are added to the second
    // count too. The caller may pass null when it does not want that count.
    const bool books = m_kind == LabelKind::Book;
    const bool reader = books ? liveSettings().chkBarkodKitap : liveSettings().chkBarkodUye;
    int count = 0;
    int other = 0;
    for (int r = 0; r < workList->rows(); ++r) {
        const WorkRow& row = workList->row(r);
        if (!row.marked || row.id == kBlankRow || barcodeOf(row.number)) continue;
        const int copies = workList->copies(r);
        count += copies;
        if ((books ? printedBookCode(row.number, !reader) : printedMemberCode(row.number, !reader))) other += copies;
    }
    if (scannableOtherwise) *scannableOtherwise = other;
    return count;
}

void LabelWindow::tellTextLabels()
{
    int other = 0;
    // A kind whose current print carries no codes has nothing to report, so the list is not
    // searched.
    const int count = printsCodes() ? textLabelCount(&other) : 0;
    if (count == 0) return;
    const bool books = m_kind == LabelKind::Book;
    const bool reader = books ? liveSettings().chkBarkodKitap : liveSettings().chkBarkodUye;
    QString text = QString::number(count) + QLatin1Char(' ') + printedPieceWord() +
                   QStringLiteral(" barkod yerine numara yazı olarak basılacak: bu numaraların barkodu okutulduğunda "
                                  "kendi kaydını bulmaz.");
    // The hint names the opposite of the option's present state, because other was counted with
    // the option turned round: with it ticked now, the text says how many would scan if it were
    // not.
    if (other > 0)
        text += QStringLiteral("\r\n\"") +
                (books ? QStringLiteral("Kitap İşlemlerimde Barkod Okuyucu Kullanıyorum")
                       : QStringLiteral("Üye İşlemlerimde Barkod Okuyucu Kullanıyorum")) +
                QStringLiteral("\" seçeneği ") + (reader ? QStringLiteral("işaretli değilken ") : QStringLiteral("işaretli iken ")) +
                QString::number(other) + QStringLiteral(" tanesi barkodla basılır ve okutulabilir.");
    // Members whose number cannot carry a code are named, with what to change.
    if (const QStringList named = textLabelMembers(); !named.isEmpty()) text += QStringLiteral("\r\n") + addedNotesText(named);
    msgBox(text, MsgIcon::Information, MsgButtons::Ok, windowTitle(), 0, this);
}

QString LabelWindow::nothingToPrintText() const { return QStringLiteral("Seçiminizde yazdırılacak barkod yok"); }

void LabelWindow::showSheet(bool sample)
{
    // Relies on the updatePageInfo call that both callers make just before. A label too large for
    // the page gives 0 per page and is refused here, before a sheet is built.
    if (counts.perPage() == 0) {
        refusal(labelDoesNotFitText());
        return;
    }
    ReportRequest r;
    if (m_kind == LabelKind::Book) r.kind = sample ? QStringLiteral("barkodOnizle") : QStringLiteral("barkodBaskiOnizle");
    else r.kind = sample ? QStringLiteral("barkodOnizleUye") : QStringLiteral("barkodBaskiOnizleUye");
    r.title = windowTitle();
    r.params.insert(QStringLiteral("form"), QStringLiteral("frmBarkodRpr"));
    r.pages = buildSheet(sample);
    printPreview().showReport(r);
}

// ---------------------------------------------------------------------------------
// Settings

void LabelWindow::kaydet()
{
    // The value names, Turkish letters included, have to match those in ayarYukle; a name changed
    // on one side makes that setting come back as missing. Sizes are kept as whole millimetres, so
    // a custom width of 100,5 is stored as 100.
    const QString key = registryRoot + settingsKey();
    const RegRoot hive = RegRoot::CurrentUser;
    regWriteString(hive, key, QStringLiteral("EtiketMetni"), trimBlanks(txtEtktMetin->toPlainText()));
    regWriteDword(hive, key, QStringLiteral("Kağıt Tipi"), cmbKagitTur->currentIndex());
    regWriteDword(hive, key, QStringLiteral("En"), storedNumber(txtEn->text()));
    regWriteDword(hive, key, QStringLiteral("Boy"), storedNumber(txtBoy->text()));
    regWriteDword(hive, key, QStringLiteral("EnBarkod"), storedNumber(txtBrkdEn->text()));
    regWriteDword(hive, key, QStringLiteral("BoyBarkod"), storedNumber(txtBrkdBoy->text()));
    regWriteDword(hive, key, QStringLiteral("AltBosluk"), storedNumber(txtBoslukAlt->text()));
    regWriteDword(hive, key, QStringLiteral("SagBosluk"), storedNumber(txtBoslukSag->text()));
    regWriteDword(hive, key, QStringLiteral("BarkodCizgi"), cmbCizgi->currentIndex());
    regWriteDword(hive, key, QStringLiteral("UstBosluk"), storedNumber(txtUstten->text()));
    regWriteDword(hive, key, QStringLiteral("SolBosluk"), storedNumber(txtSoldan->text()));
}

void LabelWindow::ayarYukle()
{
    // Keeps the box handlers quiet while values are written one by one. The method can also be
    // called on its own, which is why it does not count on Form_Load having cleared the flag.
    m_settingsLoaded = false;
    const QString key = registryRoot + settingsKey();
    const RegRoot hive = RegRoot::CurrentUser;
    auto dword = [&](const char* name) { return regReadDword(hive, key, QString::fromUtf8(name)); };
    const QString text = regReadString(hive, key, QStringLiteral("EtiketMetni"));
    if (txtEtktMetin->toPlainText() != text) txtEtktMetin->setPlainText(text);
    txtEn->setText(QString::number(dword("En")));
    txtBoy->setText(QString::number(dword("Boy")));
    // Read after the stored width and height on purpose: a fixed paper writes its exact size over
    // the rounded one, so 216 becomes 215,9 again, while custom paper keeps the stored numbers. An
    // index outside the list leaves the current paper in place.
    const int paper = dword("Kağıt Tipi");
    if (paper >= 0 && paper < cmbKagitTur->count()) {
        cmbKagitTur->setCurrentIndex(paper);
        cmbKagitTur_Click();
    }
    txtBrkdEn->setText(QString::number(dword("EnBarkod")));
    txtBoslukAlt->setText(QString::number(dword("AltBosluk")));
    txtBoslukSag->setText(QString::number(dword("SagBosluk")));
    txtBrkdBoy->setText(QString::number(dword("BoyBarkod")));
    const int border = dword("BarkodCizgi");
    if (border >= 0 && border < cmbCizgi->count()) cmbCizgi->setCurrentIndex(border);
    txtUstten->setText(QString::number(dword("UstBosluk")));
    txtSoldan->setText(QString::number(dword("SolBosluk")));
    // The default label is the sample label's size: 2500 × 1800 twips, 44 × 31 mm.
    if (m_kind == LabelKind::Book) {
        // For books just a 0 counts as not set, so a stored width of 40 stays 40.
        if (txtBrkdEn->text() == QLatin1String("0")) txtBrkdEn->setText(QStringLiteral("44"));
        if (txtBrkdBoy->text() == QLatin1String("0")) txtBrkdBoy->setText(QStringLiteral("31"));
    } else {
        // Member labels are raised to at least this size: a stored width of 40 becomes 44.
        if (sizeValue(txtBrkdEn->text()) < 44) txtBrkdEn->setText(QStringLiteral("44"));
        if (sizeValue(txtBrkdBoy->text()) < 31) txtBrkdBoy->setText(QStringLiteral("31"));
    }
    updatePageInfo();
    // Set after the one page count above, when the boxes agree with each other; from here on a
    // change in a size box counts the page again.
    m_settingsLoaded = true;
}

// ---------------------------------------------------------------------------------
// Adding

int LabelWindow::typedCopies() const
{
    // The part after the comma is cut off, not rounded: "2,9" gives 2. The result lies between 0
    // and 999, and copiesMissing takes 0 as no quantity given.
    return int(std::clamp<qint64>(roundHalfEven(leadingNumber(txtMiktar->text().section(QLatin1Char(','), 0, 0))), 0, 999));
}

bool LabelWindow::copiesMissing() const { return typedCopies() == 0; }

void LabelWindow::refusal(const QString& text, QWidget* focus)
{
    msgBox(text, MsgIcon::Exclamation, MsgButtons::Ok, appTitle(), 0, this);
    // The focus is set after the message has been closed, since the modal box takes it while open.
    // A disabled box, as during a run, is passed over.
    if (focus && focus->isEnabled()) focus->setFocus();
}

void LabelWindow::refusalOfTyped(const QString& text)
{
    refusal(text, txtBarkod);
    // With the refused number selected, the next scan or typed number replaces it instead of being
    // added to its end.
    txtBarkod->selectAll();
}

void LabelWindow::appendRecordRow(qint64 id, const QStringList& cells, int copies, int rowData, const QString& number)
{
    WorkRow row;
    row.id = id;
    row.number = number;
    // The id goes into the hidden column 0 and the kind's own cells follow. Short rows are then
    // filled with empty cells up to the column count, so that the copies column exists when it is
    // written: an id and 5 cells in an 8-column list get 2 more.
    row.cells << QString::number(id) << cells;
    while (row.cells.size() < workList->columnCount()) row.cells << QString();
    row.cells[workList->layout().copiesColumn] = QString::number(copies);
    row.rowData = rowData;
    workList->append(std::move(row));
    const int last = workList->rows() - 1;
    // Making the new row current also scrolls it into view. The page counts are not refreshed
    // here; that is left to the caller, as runRange and endRun do.
    liste->setCurrentIndex(workList->index(last, workList->layout().markColumn));
}

void LabelWindow::listeyeEkle(const QString& eklenecek)
{
    // The id is taken and cleared before the add, so it serves once. Left standing, it would make
    // the next typed number add the finder's old record again.
    const qint64 id = m_finderId;
    m_finderId = 0;
    if (id > 0) addRecord(id);
    else addNumber(eklenecek);
}

QString LabelWindow::finderText(FinderBox box) const
{
    if (box == FinderBox::txtBarkod) return txtBarkod->text();
    if (box == FinderBox::txtMiktar) return txtMiktar->text();
    return {};
}

void LabelWindow::setFinderText(FinderBox box, const QString& text)
{
    if (box == FinderBox::txtBarkod) {
        txtBarkod->setText(text);
        // The finder already holds the chosen record: it is added by its id.
        m_finderId = 0;
        // The id is taken over just when the finder is loaded, open, opened by this window and has
        // rows; otherwise it stays 0 and listeyeEkle goes by the number. The cast matters for the
        // comparison, because opener points to the FinderTarget part of its window.
        if (Forms::loaded<frmAra>()) {
            frmAra& f = form<frmAra>();
            if (f.isOpen() && f.opener == static_cast<FinderTarget*>(this) && f.listCount() > 0)
                m_finderId = f.adoAra->value(f.currentRow(), QStringLiteral("id")).toLongLong();
        }
    } else if (box == FinderBox::txtMiktar) {
        txtMiktar->setText(text);
    }
}

bool LabelWindow::beginRun(int maximum)
{
    // Locks the window for a run: picForm is disabled, the commands outside it are held off by
    // m_busy, and a stop request left from earlier is forgotten. Each successful call needs the
    // matching clean-up, by endRun or by the end of ExcelYaz.
    if (m_busy) return false;
    m_busy = true;
    m_stopRequested = false;
    picForm->setEnabled(false);
    // A range of 0 to 0 would make QProgressBar show its endless busy pattern, so the maximum is
    // at least 1.
    frameBar->pbarBilgi->setRange(0, std::max(1, maximum));
    frameBar->pbarBilgi->setValue(0);
    frameBar->lblyuzdeBar->setText(QStringLiteral("%0"));
    frameBar->lblInfoBar->clear();
    frameBar->show();
    return true;
}

void LabelWindow::runStep(int done, int maximum, const QString& info, bool)
{
    frameBar->pbarBilgi->setValue(std::min(done, frameBar->pbarBilgi->maximum()));
    // Whole per cent, rounded down: step 3 of 7 shows %42. The product is formed in 64 bits so
    // that long runs do not overflow.
    frameBar->lblyuzdeBar->setText(QStringLiteral("%") + QString::number(maximum > 0 ? qint64(done) * 100 / maximum : 100));
    frameBar->lblInfoBar->setText(info);
    // This is where Esc and the stop button get through and set m_stopRequested. It also lets
    // other events in during the run, which is what m_busy guards against.
    QCoreApplication::processEvents();
    QThread::yieldCurrentThread();
}

void LabelWindow::endRun()
{
    frameBar->hide();
    picForm->setEnabled(true);
    // Cleared before the notes are told, so the window is usable again and the page counts are
    // right by the time the message appears.
    m_busy = false;
    updatePageInfo();
    tellAddedNotes();
}

void LabelWindow::noteAdded(const QString& line)
{
    // The same line is kept once, however many rows cause it. During a run lines are collected and
    // endRun shows them in one message; outside a run the line is shown at once.
    if (!m_addedNotes.contains(line)) m_addedNotes << line;
    if (!m_busy) tellAddedNotes();
}

void LabelWindow::tellAddedNotes()
{
    if (m_addedNotes.isEmpty()) return;
    const QString text = addedNotesText(m_addedNotes);
    // Emptied before the message box opens, because the box handles events while it waits: a note
    // that arrives then starts a new list and is not lost or shown twice.
    m_addedNotes.clear();
    msgBox(text, MsgIcon::Exclamation, MsgButtons::Ok, windowTitle(), 0, this);
}

void LabelWindow::SepetYukle()
{
    if (m_busy) return;
    const std::optional<QList<qint64>> ids = basketIds();
    // No value means that the query failed and an empty list that the basket is empty; the two get
    // different messages. The quantity is checked after both, and nothing is locked until the
    // checks have passed.
    if (!ids) {
        showErrorCode(QStringLiteral("BarkodSepet001"));
        return;
    }
    if (ids->isEmpty()) {
        msgBox(QStringLiteral("İşlem Sepeti Boş"), MsgIcon::Information, MsgButtons::Ok, appTitle(), 0, this);
        return;
    }
    if (copiesMissing()) {
        refusal(QStringLiteral("Lütfen yazdırılacak miktarı giriniz"), txtMiktar);
        return;
    }
    const int n = int(ids->size());
    beginRun(n);
    for (int i = 0; i < n; ++i) {
        const qint64 id = ids->at(i);
        addRecord(id);
        runStep(i + 1, n, QStringLiteral("Listeye Ekleniyor, Lütfen bekleyiniz(") + basketProgress(id) + QLatin1Char(')'));
        // Tested after the record has been added, so a stop keeps the rows added so far, and
        // endRun still counts them.
        if (m_stopRequested) break;
    }
    endRun();
}

void LabelWindow::runRange()
{
    const QString key = registryRoot + settingsKey();
    const qint32 last = regReadDword(RegRoot::CurrentUser, key, QStringLiteral("SonDeger"));
    // Answers false both for a cancelled box and for text that is no number, and the range entry
    // then ends without a message. A decimal is rounded halves to even, so "12,5" gives 12. The
    // value is held within 1e15 either way, which keeps the subtraction of the limits inside 64
    // bits.
    auto ask = [this](const QString& prompt, const QString& initial, qint64* value) {
        const std::optional<QString> a = dialogs().input(prompt, QStringLiteral("Hızlı Giriş"), initial, this);
        if (!a) return false;
        const QString t = a->trimmed();
        bool ok = false;
        double v = t.toDouble(&ok);
        if (!ok) v = QLocale(QLocale::Turkish).toDouble(t, &ok);
        if (!ok) return false;
        *value = roundHalfEven(std::clamp(v, -1e15, 1e15));
        return true;
    };
    qint64 start = 0, end = 0;
    // Suggests the number after the last end value; the sum is formed in 64 bits because last may
    // already be the largest qint32.
    if (!ask(QStringLiteral("Lütfen başlangıç değerini giriniz.\r\nEn Kaldığınız bitiş değeri:(") + QString::number(last) +
                 QLatin1Char(')'),
             QString::number(qint64(last) + 1), &start))
        return;
    if (!ask(QStringLiteral("Lütfen bitiş değerini giriniz"), QString(), &end)) return;
    if (end < start) {
        refusal(QStringLiteral("Bitiş değeri başlangıç değerinden küçük"));
        return;
    }
    // The difference is limited, not the count: 1 to 251 passes and adds 251 numbers, 1 to 252 is
    // refused.
    if (end - start > 250) {
        refusal(QStringLiteral("Bitiş değeri ile  başlangıç değeri arasındaki fark 250 den büyük olamaz."));
        return;
    }
    // The end value is stored as a 32-bit number below, which sets the upper limit.
    if (start < 0 || end > 2147483647) {
        refusal(QStringLiteral("Lütfen 0 ile 2147483647 arasında bir değer giriniz."));
        return;
    }
    if (copiesMissing()) {
        refusal(QStringLiteral("Lütfen yazdırılacak miktarı giriniz"), txtMiktar);
        return;
    }
    // Stored before the loop under the kind's own key, so books and members can each go on from
    // their own last value.
    regWriteDword(RegRoot::CurrentUser, key, QStringLiteral("SonDeger"), qint32(end));
    chkBos->setChecked(false);
    // Both ends belong to the range: 5 to 8 gives 4 steps.
    const int n = int(end - start + 1);
    beginRun(n);
    for (int i = 0; i < n; ++i) {
        txtBarkod->setText(QString::number(start + i));
        addNumber(m_kind == LabelKind::Book ? txtBarkod->text().trimmed() : txtBarkod->text());
        // Refreshed at each step so that the totals shown grow during the run; in SepetYukle this
        // is left to endRun.
        updatePageInfo();
        runStep(i + 1, n, QStringLiteral("Kayıtlar Ekleniyor , Lütfen bekleyiniz "));
        if (m_stopRequested) break;
    }
    endRun();
}

// ---------------------------------------------------------------------------------
// Export

void LabelWindow::ExcelYaz(bool tumu)
{
    // The permission is tested again here although the button is hidden without it, so the export
    // does not hinge on what the window shows.
    if (m_busy || !hasPermission(8)) return;
    if (workList->rows() == 0) {
        refusal(QStringLiteral("Listede Kayıt Mevcut Değil."));
        return;
    }
    SpreadsheetWriter sheet;
    bool ok = sheet.create(SpreadsheetWriter::exportPath(exportTitle()));
    // ok is handed from stage to stage, and the first failure skips the remaining rows. A failed
    // create still passes through the run and its clean-up below, so there is one way out of the
    // locked state.
    if (ok) writeExportHeader(sheet, &ok);
    const int n = workList->rows();
    beginRun(n);
    // Row 0 is left to the heading. The sheet's row is counted apart from the list's so that
    // skipped rows leave no gaps: with list rows 0 and 2 marked, they land in sheet rows 1 and 2.
    int sheetRow = 1;
    for (int r = 0; r < n && ok; ++r) {
        if (tumu || workList->row(r).marked) writeExport(sheet, sheetRow++, r, &ok);
        runStep(r + 1, n, QStringLiteral("Excel' e Gönderiliyor, Lütfen bekleyiniz "));
        frameBar->lblyuzdeBar->setText(QStringLiteral("% ") + QString::number(qint64(r + 1) * 100 / n));
        // A stop is not a failure: ok stays true, and the rows written so far are closed and
        // opened as a workbook.
        if (m_stopRequested) break;
    }
    const QString path = sheet.path();
    // Closing can fail too, and then counts as a failed export. After an earlier failure the sheet
    // is discarded instead.
    if (ok) ok = sheet.close();
    else sheet.discard();
    // Unlocks by hand instead of calling endRun: an export changes no rows, so there are no counts
    // to refresh and no notes to tell. It has to happen before the message or the opening of the
    // workbook below.
    m_busy = false;
    frameBar->hide();
    picForm->setEnabled(true);
    if (!ok) {
        showSheetProblem(sheet, QStringLiteral("Export001"));
        return;
    }
    openWorkbook(path);
}

} // namespace vk
