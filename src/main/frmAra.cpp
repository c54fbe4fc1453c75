#include "main/frmAra.h"
#include "shared/Twips.h"
#include "shared/WindowFit.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <utility>
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/TurkishText.h"
#include "shared/BookChoice.h"
#include "shared/Db.h"
#include "shared/Forms.h"
#include "shared/LiveSettings.h"
#include "shared/Messages.h"
#include "shared/Numbers.h"
#include "shared/ResultModel.h"
#include "shared/Session.h"
#include "shared/TextRules.h"
#include "shared/ToolIcons.h"

namespace vk {

namespace {

// Width of the designed grid in twips; column widths follow from it.
constexpr int kGridWidth = 9135;

const QString kMemberColumns = QStringLiteral(
    "select id,numara,ad,soyadi,numara2,ad2,soyadi2,sinif,suresiz,bitis,borcu,vip,"
    "aktif,bloke,fotograf,silindi,silen,silinme,olusturan,kayittar,isaretli from uye where ");

// A begins-with condition on one column: the typed text is matched literally.
QString beginsWith(const QString& column) { return column + QStringLiteral(" LIKE ? ESCAPE '\\'"); }
QString prefixPattern(const QString& text) { return likeEscape(text) + QLatin1Char('%'); }

} // namespace

frmAra::frmAra(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAra"));
    setWindowTitle(QStringLiteral("Kayıt Bul"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    lblOlcut = new QLabel(QStringLiteral("Aranacak Yer"), this);
    cmbOlcut = new QComboBox(this);
    cmbOlcut->setObjectName(QStringLiteral("cmbOlcut"));
    cmbOlcut->setMinimumWidth(px(3900));
    lblOlcut->setBuddy(cmbOlcut);
    txtAra = new QLineEdit(this);
    txtAra->setObjectName(QStringLiteral("txtAra"));

    chkGizle = new QCheckBox(QStringLiteral("Borcu olmayanları Gizle"), this);
    toolIsaret = new QToolBar(this);
    toolIsaret->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolIsaretTumu = toolIsaret->addAction(QStringLiteral("Tümünü İşaretle[F11]"));
    setToolIcon(toolIsaretTumu, ToolIcon::SelectAll);
    toolIsaretTumu->setData(QStringLiteral("tumu"));
    toolIsaretKaldir = toolIsaret->addAction(QStringLiteral("Tümünü Kaldır[F12]"));
    setToolIcon(toolIsaretKaldir, ToolIcon::SelectNone);
    toolIsaretKaldir->setData(QStringLiteral("kaldir"));

    lblListe = new QLabel(this);
    adoAra = new ResultModel(this);
    gridListe = makeResultGrid(this, adoAra);
    gridListe->setObjectName(QStringLiteral("gridListe"));
    gridListe->setFixedSize(px(kGridWidth), px(5400));
    lblInfo = new QLabel(this);

    btnSepet = new QPushButton(QStringLiteral("[F6] Sepete Ekle/Çıkar"), this);
    btnSepetYolla = new QPushButton(QStringLiteral("[F7] Sepeti Listeye Gönder"), this);
    btnSil = new QPushButton(QStringLiteral("[F9] Sil"), this);
    btnTamam = new QPushButton(QStringLiteral("[F10] Tamam"), this);
    btniptal = new QPushButton(QStringLiteral("[ESC] İptal"), this);
    // Enter and Esc are run by the window's key table, not by Qt's default buttons.
    for (QPushButton* b : {btnSepet, btnSepetYolla, btnSil, btnTamam, btniptal}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(lblOlcut);
    top->addWidget(cmbOlcut);
    top->addWidget(txtAra, 1);
    auto* marks = new QHBoxLayout;
    marks->addWidget(chkGizle);
    marks->addStretch(1);
    marks->addWidget(toolIsaret);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnSepet);
    bottom->addStretch(1);
    bottom->addWidget(btnSil);
    bottom->addWidget(btnTamam);
    bottom->addWidget(btnSepetYolla);
    bottom->addWidget(btniptal);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(marks);
    main->addWidget(lblListe);
    main->addWidget(gridListe);
    main->addWidget(lblInfo);
    main->addLayout(bottom);
    main->setSizeConstraint(QLayout::SetFixedSize);

    m_listTimer = new QTimer(this);
    m_listTimer->setSingleShot(true);
    connect(m_listTimer, &QTimer::timeout, this, [this] { liveSearch(); });
    connect(txtAra, &QLineEdit::textChanged, this, [this] {
        // A book number grown longer than any number is refused at once, as it is typed.
        const bool tooLong = frmTip == 1 && cmbOlcut->currentIndex() == 0 && longerThanAnyNumber(txtAra->text());
        if (!tooLong && (m_keyStep == ScanRun::Step::Started || m_keyStep == ScanRun::Step::Continued))
            deferList(m_keyStep);
        else
            txtAra_Change();
    });
    connect(cmbOlcut, &QComboBox::currentIndexChanged, this, [this] { cmbOlcut_Click(); });
    connect(chkGizle, &QCheckBox::clicked, this, [this] { chkGizle_Click(); });
    connect(toolIsaret, &QToolBar::actionTriggered, this,
            [this](QAction* a) { toolIsaret_ButtonClick(a->data().toString()); });
    connect(btnSepet, &QPushButton::clicked, this, [this] { btnSepet_Click(); });
    connect(btnSepetYolla, &QPushButton::clicked, this, [this] { btnSepetYolla_Click(); });
    connect(btnSil, &QPushButton::clicked, this, [this] { btnSil_Click(); });
    connect(btnTamam, &QPushButton::clicked, this, [this] { btnTamam_Click(); });
    connect(btniptal, &QPushButton::clicked, this, [this] { btniptal_Click(); });
    connect(gridListe, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) gridListe->setCurrentIndex(index);
        gridListe_DblClick();
    });
    connect(gridListe, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && index.column() == adoAra->columnOf(QStringLiteral("isaretli")))
            gridListe_ButtonClick(index.row());
    });

    // The window sees every key before its controls.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// ---------------------------------------------------------------------------------
// Opening

void frmAra::setModalRunner(ModalRunner runner)
{
    if (!runner) {
        vk::setModalRunner(nullptr);
        return;
    }
    // Other modal windows opened meanwhile run their real loop, as without a runner.
    vk::setModalRunner([runner = std::move(runner)](QDialog& d) {
        if (auto* finder = qobject_cast<frmAra*>(&d)) runner(*finder);
        else d.exec();
    });
}

void frmAra::open(FinderTarget* opener, quint8 kind, quint8 target, bool deleteMode)
{
    frmAra& f = form<frmAra>();
    f.prepare(opener, kind, target, deleteMode);
    if (auto* owner = dynamic_cast<QWidget*>(opener); owner && owner->isVisible()) {
        f.adjustSize();
        f.move(owner->frameGeometry().center() - f.rect().center());
    }
    runModal(f);
    f.m_open = false;
}

void frmAra::openBasket(FinderTarget& opener, quint8 kind)
{
    open(&opener, kind, kind == 1 ? 5 : 7);
    if (basketConfirmed) opener.SepetYukle();
}

void frmAra::prepare(FinderTarget* who, quint8 kind, quint8 target, bool deleteMode)
{
    opener = who;
    frmTip = kind;
    frmtipAlt = target;
    Form_Load();
    if (deleteMode) {
        btnTamam->hide();
        btnSil->show();
    }
}

// ---------------------------------------------------------------------------------
// Load and search

void frmAra::Form_Load()
{
    m_open = true;
    m_scan.interrupt();
    m_scanEnter = false;
    m_keyStep = ScanRun::Step::Ignored;
    m_listTimer->stop();
    {
        const QSignalBlocker b1(cmbOlcut), b2(txtAra), b3(chkGizle);
        cmbOlcut->clear();
        txtAra->clear();
        chkGizle->setChecked(true);
    }
    m_table = frmTip == 1 ? QStringLiteral(" kitap ") : frmTip == 2 ? QStringLiteral(" Uye ")
            : frmTip == 3 ? QStringLiteral(" tbuser ") : QString();
    chkGizle->setVisible(frmTip == 2 && frmtipAlt == 3);
    basketConfirmed = false;

    // Designed state of the buttons, then the mode of this opening.
    btnSepetYolla->hide();
    btnSil->hide();
    btnTamam->show();
    btnTamam->setEnabled(true);
    toolIsaret->show();
    if ((frmTip == 1 && frmtipAlt == 5) || (frmTip == 2 && frmtipAlt == 7)) {
        btnSepetYolla->show();
        btnTamam->hide();
    }

    m_filter.clear();
    m_filterParams.clear();
    QStringList criteria;
    switch (frmTip) {
    case 1:
        m_base = QStringLiteral("silindi=false");
        criteria = {QStringLiteral("Barkod Numarasına Göre Ara"), QStringLiteral("Kitap Adına Göre Ara")};
        break;
    case 2:
        m_base = chkGizle->isVisibleTo(this) && chkGizle->isChecked()
                     ? QStringLiteral("borcu>0 and") + QStringLiteral(" silindi=false")
                     : QStringLiteral(" silindi=false");
        criteria = {QStringLiteral("Üye Numarasına Göre Ara"), QStringLiteral("Üye Adına Göre Ara"),
                    QStringLiteral("Üye Soyadına Göre Ara")};
        break;
    case 3:
        m_base.clear();
        criteria = {QStringLiteral("Ad Soyada Göre Ara"), QStringLiteral("Kullanıcı Adına Göre Ara")};
        toolIsaret->hide();
        break;
    default:
        m_base.clear();
        break;
    }
    {
        const QSignalBlocker block(cmbOlcut);
        cmbOlcut->addItems(criteria);
        cmbOlcut->setCurrentIndex(criteria.isEmpty() ? -1 : 0);
    }
    cmbOlcut_Click();

    QString caption = QStringLiteral("Kayıtlı ");
    caption += frmTip == 1 ? QStringLiteral(" Kitap") : frmTip == 2 ? QStringLiteral("Üye") : QStringLiteral("Kullanıcı");
    caption += QStringLiteral(" Listeleri");
    lblListe->setText(caption);
    btnSepet->setVisible(frmTip == 1 || frmTip == 2);
    readyForScan();
}

void frmAra::readyForScan()
{
    txtAra->setFocus(Qt::OtherFocusReason);
    txtAra->selectAll();
}

void frmAra::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Whatever had the keyboard when the finder last closed, each opening starts in the box.
    readyForScan();
}

QString frmAra::listStatement() const
{
    const QString filter = m_filter.isEmpty() ? QString() : QStringLiteral(" and (") + m_filter + QLatin1Char(')');
    switch (frmTip) {
    case 1:
        return QStringLiteral("select * from kitap where ") + m_base + filter + QStringLiteral(" order by barkod");
    case 2:
        return kMemberColumns + m_base + filter + QStringLiteral("  order by numara,ad,soyadi");
    case 3:
        return QStringLiteral("select id,adi,username from ") + m_table + QStringLiteral(" where silindi=false") + filter +
               QStringLiteral(" order by adi,username");
    default:
        return {};
    }
}

void frmAra::bindList()
{
    const QString statement = listStatement();
    ResultSet rs;
    if (!statement.isEmpty() && appDb()) rs = appDb()->query(statement, m_filterParams);
    QList<ResultModel::Column> columns;
    const int w = kGridWidth;
    for (int i = 0; i < rs.columnCount(); ++i) {
        ResultModel::Column c;
        c.field = rs.columnName(i);
        c.caption = c.field;
        c.hidden = true;
        const QString f = c.field.toLower();
        if (f == QLatin1String("isaretli") && frmTip != 3) {
            c.caption = QStringLiteral("Seç");
            c.width = px(700);
            c.hidden = false;
            c.align = Qt::AlignCenter;
            c.format = basketMark;
            c.typical = typical::basketMark;
        } else if (frmTip == 1) {
            if (f == QLatin1String("barkod")) {
                c.caption = QStringLiteral("Barkod numarası");
                c.width = px(1500);
                c.hidden = false;
                c.typical = typical::bookNumber;
            }
            else if (f == QLatin1String("adi")) { c.caption = QStringLiteral("Kitap Adı"); c.width = px(w - 3050); c.hidden = false; }
        } else if (frmTip == 2) {
            if (f == QLatin1String("numara")) {
                c.caption = QStringLiteral("Numarası");
                c.width = px(1000);
                c.hidden = false;
                c.typical = typical::memberNumber;
            }
            else if (f == QLatin1String("ad")) { c.caption = QStringLiteral("Adı"); c.width = px((w - 2250) / 2 - 500); c.hidden = false; }
            else if (f == QLatin1String("soyadi")) { c.caption = QStringLiteral("Soyadı"); c.width = px((w - 1350) / 2); c.hidden = false; }
        } else if (frmTip == 3) {
            if (f == QLatin1String("adi")) { c.caption = QStringLiteral("Adı Soyadı"); c.width = px(3000); c.hidden = false; }
            else if (f == QLatin1String("username")) { c.caption = QStringLiteral("Kullanıcı Adı"); c.width = px(w - 4550); c.hidden = false; }
        }
        columns << c;
    }
    adoAra->setResult(rs, columns);
    layoutFinderGrid();
}

void frmAra::layoutFinderGrid()
{
    applyColumns(gridListe, *adoAra);
    // The name column gives up what the widened number column took, so the list fits its grid.
    const char* textColumn = frmTip == 1 ? "adi" : frmTip == 2 ? "soyadi" : "username";
    keepColumnsInView(gridListe, adoAra->columnOf(QString::fromLatin1(textColumn)));
    // The current row is the first row of the list, so Enter picks the first match.
    if (adoAra->rowCount() > 0) {
        int column = 0;
        while (column < adoAra->columnCount() && adoAra->columns()[column].hidden) ++column;
        gridListe->setCurrentIndex(adoAra->index(0, column < adoAra->columnCount() ? column : 0));
    }
    gridListe->viewport()->update();
    lblInfo->setText(QStringLiteral("Görüntülenen Kayıt Sayısı:") + QString::number(adoAra->rowCount()));
}

bool frmAra::searchCondition(const QString& text, QString& condition, QVariantList& params) const
{
    const QString trimmed = text.trimmed();
    const int criterion = cmbOlcut->currentIndex();
    condition.clear();
    params.clear();
    auto prefix = [&](const QString& column, const QString& value) {
        condition = beginsWith(column);
        params << prefixPattern(value);
    };
    switch (frmTip) {
    case 1:
        if (criterion == 0) {
            if (longerThanAnyNumber(text)) return false;
            // Every book the number names by the look-up rule: a printed code names its own
            // book, and a number typed as another book's label names that book too, so both
            // are listed and Enter asks which is meant. A shorter text also lists the numbers
            // it begins.
            QStringList named;
            for (const QString& form : bookBarcodeLookups(text, liveSettings().chkBarkodKitap)) {
                named << QStringLiteral("barkod = ?");
                params << form;
            }
            condition = named.join(QStringLiteral(" OR "));
            if (trimmed.size() < kLongestNumber) {
                condition += QStringLiteral(" OR ") + beginsWith(QStringLiteral("barkod"));
                params << prefixPattern(trimmed);
            }
        } else {
            prefix(QStringLiteral("adi"), trimmed);
        }
        break;
    case 2:
        if (criterion == 0) {
            // The numbers that begin with the number a member holds (as typed first, then as
            // the member-number rule reads a card); when none holds it, with the option's form,
            // and with the text itself when that can be no member number.
            prefix(QStringLiteral("numara"), memberNumberNamed(text, liveSettings().chkBarkodUye).value_or(trimmed));
        } else {
            prefix(criterion == 1 ? QStringLiteral("ad") : QStringLiteral("soyadi"), trimmed);
        }
        break;
    case 3:
        prefix(criterion == 0 ? QStringLiteral("adi") : QStringLiteral("username"), trimmed);
        break;
    default:
        break;
    }
    return true;
}

void frmAra::liveSearch()
{
    m_listTimer->stop();
    m_filter.clear();
    m_filterParams.clear();
    const QString text = txtAra->text();
    bool tooLong = false;
    if (!text.isEmpty()) {
        QString condition;
        QVariantList params;
        if (searchCondition(text, condition, params)) {
            m_filter = condition;
            m_filterParams = params;
        } else {
            tooLong = true;
        }
    }
    bindList();
    if (tooLong) msgBox(QStringLiteral("Gerçersiz Barkod Numarası"), MsgIcon::Critical, MsgButtons::Ok, appTitle(), 0, this);
}

void frmAra::txtAra_Change() { liveSearch(); }

void frmAra::deferList(ScanRun::Step step)
{
    // A person's key is listed as soon as it is clear that no scanner's key follows it; a
    // scanner's run waits for its Enter (or for as long as a scan's Enter may trail).
    m_listTimer->start(int(step == ScanRun::Step::Continued ? ScanRun::kEnterGapMs : ScanRun::kKeyGapMs));
}

void frmAra::flushList()
{
    if (m_listTimer->isActive()) liveSearch();
}

void frmAra::cmbOlcut_Click() { liveSearch(); }

void frmAra::chkGizle_Click()
{
    if (frmTip != 2) return;
    m_listTimer->stop(); // the whole new base is listed, as after any search
    m_base = chkGizle->isChecked() ? QStringLiteral("borcu>0 and") + QStringLiteral(" silindi=false")
                                   : QStringLiteral(" silindi=false");
    // The list shows the whole new base until the search changes again.
    m_filter.clear();
    m_filterParams.clear();
    bindList();
}

int frmAra::listCount() const { return adoAra->rowCount(); }

int frmAra::currentRow() const
{
    if (adoAra->rowCount() == 0) return -1;
    const int row = gridListe->currentIndex().row();
    return row >= 0 && row < adoAra->rowCount() ? row : 0;
}

// ---------------------------------------------------------------------------------
// Hand-back

void frmAra::btnTamam_Click() { handBack(HandBackBy::Keys); }
void frmAra::gridListe_DblClick() { handBack(HandBackBy::Row); }

std::optional<int> frmAra::rowHoldingTheNumber()
{
    const QString text = txtAra->text().trimmed();
    if ((frmTip != 1 && frmTip != 2) || cmbOlcut->currentIndex() != 0 || text.isEmpty()) return std::nullopt;
    // The record the number names by the one look-up rule of every number box.
    const std::optional<qint64> holder =
        frmTip == 1 ? bookHolder(*appDb(), bookBarcodeLookups(text, liveSettings().chkBarkodKitap))
                    : memberNamedBy(*appDb(), text, liveSettings().chkBarkodUye);
    if (!holder) return kNoAnswer;
    for (int row = 0; row < listCount(); ++row)
        if (adoAra->value(row, QStringLiteral("id")).toLongLong() == *holder) return row;
    return kNotListed;
}

bool frmAra::quantityAccepted(bool honourChkMiktar)
{
    if (leadingNumber(opener->finderText(FinderBox::txtMiktar)) != 0) return true;
    if (honourChkMiktar && opener->finderChecked(FinderCheck::chkMiktar)) return true;
    opener->setFinderText(FinderBox::txtMiktar, QStringLiteral("1"));
    msgBox(QStringLiteral("Lütfen yazdırılacak miktarı giriniz"), MsgIcon::Exclamation, MsgButtons::Ok, appTitle(), 0, this);
    return false;
}

std::optional<int> frmAra::rowAskedFor(int row)
{
    const QString text = txtAra->text().trimmed();
    if (frmTip != 1 || cmbOlcut->currentIndex() != 0 || text.isEmpty()) return row;
    const std::optional<QList<qint64>> named = booksNamedBy(*appDb(), text, liveSettings().chkBarkodKitap);
    if (!named) return kNoAnswer;
    const qint64 current = adoAra->value(row, QStringLiteral("id")).toLongLong();
    if (named->size() < 2 || !named->contains(current)) return row;
    const BookChoice choice = chooseAmongBooks(text, *named, this);
    if (choice.failed) return kNoAnswer;
    if (choice.cancelled || choice.id <= 0) return std::nullopt;
    for (int r = 0; r < listCount(); ++r)
        if (adoAra->value(r, QStringLiteral("id")).toLongLong() == choice.id) return r;
    return std::nullopt;
}

void frmAra::handBack(HandBackBy by)
{
    const bool scanned = by == HandBackBy::Scan;
    // A scanner that sends a label's UPC-A symbol as its 12 digits read the label itself.
    if (scanned && (frmTip == 1 || frmTip == 2) && cmbOlcut->currentIndex() == 0) {
        const QString code = scannedCode(txtAra->text());
        if (code != txtAra->text()) {
            const QSignalBlocker quiet(txtAra);
            txtAra->setText(code);
            liveSearch();
        }
    }
    flushList();
    if (listCount() == 0) {
        msgBox(QStringLiteral("Listede Kayıt Yok"), MsgIcon::Critical, MsgButtons::Ok, appTitle(), 0, this);
        // What found nothing stays to be seen, chosen whole: the next scan takes its place.
        readyForScan();
        return;
    }
    int row = currentRow();
    // A number searched for lists every number it begins, and Enter typed by hand takes the
    // first of them; a scanned number's Enter takes only the record that holds the number
    // itself, the one every other number box finds by it, or nothing.
    if (const std::optional<int> held = scanned ? rowHoldingTheNumber() : std::nullopt) {
        if (*held == kNoAnswer) {
            showErrorCode(QStringLiteral("AraBul01"));
            return;
        }
        if (*held == kNotListed) {
            msgBox(QLatin1Char('"') + txtAra->text().trimmed() + QLatin1Char('"') +
                       (frmTip == 1 ? QStringLiteral(" numaralı kitap bulunamadı. Listedeki kitaplardan birini almak için onun "
                                                     "satırını seçip [F10] Tamam'a basınız.")
                                    : QStringLiteral(" numaralı üye bulunamadı. Listedeki üyelerden birini almak için onun "
                                                     "satırını seçip [F10] Tamam'a basınız.")),
                   MsgIcon::Exclamation, MsgButtons::Ok, appTitle(), 0, this);
            // The number stays chosen whole: the next scan takes its place.
            readyForScan();
            return;
        }
        row = *held;
        gridListe->setCurrentIndex(adoAra->index(row, qMax(0, gridListe->currentIndex().column())));
    } else if (by == HandBackBy::Keys) {
        // Enter on a number typed by hand that names two books, one book's label and the
        // other's stored number, hands back neither unasked: both are listed and named in
        // the question, and the answer is the book handed back.
        const std::optional<int> asked = rowAskedFor(row);
        if (asked && *asked == kNoAnswer) {
            showErrorCode(QStringLiteral("AraBul01"));
            return;
        }
        if (!asked) {
            readyForScan();
            return;
        }
        row = *asked;
        gridListe->setCurrentIndex(adoAra->index(row, qMax(0, gridListe->currentIndex().column())));
    }
    const qint64 id = adoAra->value(row, QStringLiteral("id")).toLongLong();
    const QString barkod = frmTip == 1 ? adoAra->value(row, QStringLiteral("barkod")).toString() : QString();
    const QString numara = frmTip == 2 ? adoAra->value(row, QStringLiteral("numara")).toString() : QString();
    FinderTarget* t = opener;
    // One number per (kind, target) pair, so an unknown target never reads as a known one.
    const int pair = frmTip * 1000 + frmtipAlt;
    switch (pair) {
    case 1000: case 1001: case 1002: case 1003: case 1004:
    case 2000: case 2001: case 2002: case 2003: case 2004: case 2005: case 2006: case 2008: case 2009:
    case 3000:
        break;
    default: // basket targets and unknown pairs hand nothing back
        closeFinder(QDialog::Accepted);
        return;
    }
    if (!t) {
        closeFinder(QDialog::Accepted);
        return;
    }
    // Labels and cards need a quantity before anything is handed back; refused, the finder
    // stays open with the chosen number in the opener's box, and the next Tamam adds it once.
    if ((pair == 1004 || pair == 2006 || pair == 2008) && !quantityAccepted(pair == 1004)) {
        t->setFinderText(FinderBox::txtBarkod, frmTip == 1 ? barkod : numara);
        return;
    }
    // The record itself: the opener takes it by its id, and never reads its stored number
    // again (a stored 13-digit number can be another book's label, a member's number another's
    // card).
    if (t->finderPicked(FinderPick{frmTip, frmtipAlt, id, frmTip == 1 ? barkod : numara})) {
        closeFinder(QDialog::Accepted);
        return;
    }
    // An opener that does not take the record itself gets it in its boxes and its procedure.
    {
        switch (pair) {
        case 1000: // book window
        case 2000: // member window
        case 2003: // debt collection
        case 3000: // librarian accounts
            t->setKno(id);
            t->kayityukle();
            break;
        case 1001: // loan desk, book
            t->setFinderText(FinderBox::txtBarkod,
                             bookLookupText(barkod, t->finderChecked(FinderCheck::chkBarkodKitap)));
            t->setFinderText(FinderBox::txtSira, QString());
            t->islemyap(0);
            break;
        case 1002: // bulk book update
            t->setFinderText(FinderBox::txtBarkod, barkod);
            t->listeyeEkle(barkod.trimmed(), true);
            break;
        case 1003: // book record history
            t->setFinderText(FinderBox::txtAra, bookLookupText(barkod, liveSettings().chkBarkodKitap));
            t->btnGoster_Click();
            break;
        case 1004: // book labels
            t->setFinderText(FinderBox::txtBarkod, barkod);
            t->listeyeEkle(t->finderText(FinderBox::txtBarkod));
            break;
        case 2001: // loan desk, lending page
            t->setFinderText(FinderBox::txtNumara0, numara);
            t->islemyap(1);
            break;
        case 2002: // loan desk, return page
            t->setFinderText(FinderBox::txtNumara1, numara);
            t->islemyap(2);
            break;
        case 2004: // bulk member update
        case 2009: // bulk photo import
            t->setFinderText(FinderBox::txtNumara, numara);
            t->listeyeEkle(t->finderText(FinderBox::txtNumara));
            break;
        case 2005: // member record history
            t->setFinderText(FinderBox::txtAra, numara);
            t->btnGoster_Click();
            break;
        case 2006: // member labels
        case 2008: // member ID cards
            t->setFinderText(FinderBox::txtBarkod, numara);
            t->listeyeEkle(t->finderText(FinderBox::txtBarkod));
            break;
        default:
            break;
        }
    }
    closeFinder(QDialog::Accepted);
}

// ---------------------------------------------------------------------------------
// Deletes

bool frmAra::mayDelete() const
{
    switch (frmTip) {
    case 1: return hasPermission(0); // entering and editing books
    case 2: return hasPermission(1); // entering and editing members
    case 3: return isAdmin;      // accounts: administrators only
    default: return false;
    }
}

void frmAra::btnSil_Click()
{
    flushList();
    if (listCount() == 0) {
        msgBox(QStringLiteral("Silinecek Kayıt Yok"), MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Kayıt Sil"), 0, this);
        return;
    }
    if (!mayDelete()) {
        msgBox(QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır. Lütfen Kütüphane Yöneticinizle görüşünüz"),
               MsgIcon::Exclamation, MsgButtons::Ok, appTitle(), 0, this);
        return;
    }
    const qint64 id = adoAra->value(currentRow(), QStringLiteral("id")).toLongLong();
    switch (frmTip) {
    case 1: deleteBookRecord(id); break;
    case 2: deleteMemberRecord(id); break;
    case 3: deleteAccountRecord(id); break;
    default: break;
    }
}

void frmAra::deleteBookRecord(qint64 id)
{
    Transaction t(*appDb());
    bool deleted = false;
    if (!deleteBook(id, deleted) || !deleted) return; // deleteBook has told the librarian why
    if (!t.commit()) {
        showErrorCode(QStringLiteral("AraSil01"));
        return;
    }
    reloadAfterDelete();
}

void frmAra::deleteMemberRecord(qint64 id)
{
    Transaction t(*appDb());
    if (!t.ok() ||
        !runQuery(QStringLiteral("SELECT Count(odunc.uyeId) AS adet From odunc WHERE (((odunc.uyeId)=?) and geldi=false)"),
                  false, {id})) {
        closeQuery(1);
        showErrorCode(QStringLiteral("AraSil02"));
        return;
    }
    const qint64 adet = queryRecordset.integer(QStringLiteral("adet"));
    closeQuery(1);
    if (adet > 0) {
        msgBox(QStringLiteral("Bu üyenin elinde ödünç kitap bulunmaktadır. Ödünç verilen kitap geri alınmadan üye kaydı silinemez"),
               MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("Silme hatası"), 0, this);
        return;
    }
    if (msgBox(QStringLiteral("Bu Üyenin kaydını silmek istediğinize emin misiniz?"), MsgIcon::Question, MsgButtons::YesNo,
               QStringLiteral("Kayıt Sil"), 0, this) != MsgResult::Yes)
        return;
    if (!frmBaglan(QStringLiteral("update uye set silindi=true, silen=?, silinme=") + sqlDate(Clock::today()) +
                       QStringLiteral(" where id=?"),
                   {currentUserLabel, id}) ||
        appDb()->changes() != 1 || !t.commit()) {
        showErrorCode(QStringLiteral("AraSil03"));
        return;
    }
    reloadAfterDelete();
}

void frmAra::deleteAccountRecord(qint64 id)
{
    if (id == currentUserId) {
        msgBox(QStringLiteral("Kendinize ait kullanıcı hesabınızı silemezsiniz.\r\n"
                              "Bir başka yönetici yetkilerine sahip kullanıcı tarafından silinebilir!"),
               MsgIcon::Critical, MsgButtons::Ok, appTitle(), 0, this);
        return;
    }
    if (msgBox(QStringLiteral("Bu Kullanıcının kaydını silmek istediğinize emin misiniz?"), MsgIcon::Question,
               MsgButtons::YesNo, QStringLiteral("Kayıt Sil"), 0, this) != MsgResult::Yes)
        return;
    Transaction t(*appDb());
    if (!t.ok() ||
        !frmBaglan(QStringLiteral("update tbuser set silindi=true, silen=?, silinme=") + sqlDate(Clock::today()) +
                       QStringLiteral(" where id=?"),
                   {currentUserLabel, id}) ||
        appDb()->changes() != 1 || !t.commit()) {
        showErrorCode(QStringLiteral("AraSil04"));
        return;
    }
    reloadAfterDelete();
}

void frmAra::reloadAfterDelete()
{
    // The base condition in force stays; the search text still in the box is applied again.
    liveSearch();
}

bool frmAra::frmBaglan(const QString& statement, const QVariantList& params)
{
    return appDb() && appDb()->exec(statement, params);
}

// ---------------------------------------------------------------------------------
// Work basket

void frmAra::toggleMark(int row)
{
    if (frmTip != 1 && frmTip != 2) return;
    if (m_listTimer->isActive()) return; // the row was of a list the search box has left behind
    if (row < 0 || row >= listCount()) return;
    const qint64 id = adoAra->value(row, QStringLiteral("id")).toLongLong();
    const bool marked = adoAra->value(row, QStringLiteral("isaretli")).toLongLong() != 0;
    Transaction t(*appDb());
    if (!t.ok() ||
        !appDb()->exec(QStringLiteral("update ") + (frmTip == 1 ? QStringLiteral("kitap") : QStringLiteral("uye")) +
                           QStringLiteral(" set isaretli=? where id=?"),
                       {marked ? 0 : 1, id}) ||
        appDb()->changes() != 1 || !t.commit()) {
        showErrorCode(QStringLiteral("AraSepet01"));
        return;
    }
    adoAra->setValue(row, QStringLiteral("isaretli"), marked ? 0 : 1);
}

void frmAra::btnSepet_Click()
{
    flushList();
    toggleMark(currentRow());
}

void frmAra::gridListe_ButtonClick(int row)
{
    if (row >= 0 && row < listCount()) gridListe->setCurrentIndex(adoAra->index(row, adoAra->columnOf(QStringLiteral("isaretli"))));
    toggleMark(row);
}

void frmAra::toolIsaret_ButtonClick(const QString& key)
{
    if (frmTip != 1 && frmTip != 2) return;
    flushList();
    const int rows = listCount();
    if (rows == 0) return;
    if (rows > 1000 &&
        msgBox(QStringLiteral("Çok Fazla sayıda satırı güncellemek istiyorsunuz.\r\n"
                              "Bu işlem bilgisayarınızın performansına göre zaman alabilir.\r\n"
                              "Arama kriterlerini değiştirerek görüntülenen kayıt sayısını azaltabilirsiniz\r\n"
                              "Devam etmek istiyormusunuz ?"),
               MsgIcon::Question, MsgButtons::YesNo, appTitle(), 1, this) != MsgResult::Yes)
        return;
    // Exactly the listed rows: the base condition and the search condition in force.
    const QString statement = QStringLiteral("update ") + (frmTip == 1 ? QStringLiteral("kitap") : QStringLiteral("uye")) +
                              QStringLiteral(" set isaretli=") +
                              (key == QLatin1String("tumu") ? QStringLiteral("true") : QStringLiteral("false")) +
                              QStringLiteral(" where ") + m_base +
                              (m_filter.isEmpty() ? QString() : QStringLiteral(" and (") + m_filter + QLatin1Char(')'));
    Transaction t(*appDb());
    if (!t.ok() || !runLookup(statement, true, m_filterParams) || !t.commit()) showErrorCode(QStringLiteral("AraSepet02"));
    liveSearch();
}

void frmAra::btnSepetYolla_Click()
{
    if (msgBox(QStringLiteral("Sepette Seçilmiş olan kayıtlar listeye aktarılacak.Devam etmek istiyormusunuz?"),
               MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Sepeti Yolla"), 0, this) != MsgResult::Yes)
        return;
    basketConfirmed = true;
    closeFinder(QDialog::Accepted);
}

// ---------------------------------------------------------------------------------
// Closing and keys

void frmAra::btniptal_Click() { closeFinder(QDialog::Rejected); }

void frmAra::reject()
{
    m_open = false;
    QDialog::reject();
}

void frmAra::closeFinder(int result)
{
    m_open = false;
    done(result);
}

bool frmAra::shownInMode(const QWidget* w) const { return w->isVisibleTo(this); }

bool frmAra::Form_KeyDown(int key)
{
    switch (key) {
    case Qt::Key_F1:
        showHelp(shownInMode(btnSepetYolla) ? QStringLiteral("frmSepet") : QStringLiteral("frmAra"));
        return true;
    case Qt::Key_F6:
        if (shownInMode(btnSepet)) btnSepet_Click();
        return true;
    case Qt::Key_F7:
        if (shownInMode(btnSepetYolla)) btnSepetYolla_Click();
        return true;
    case Qt::Key_F9:
        if (shownInMode(btnSil)) btnSil_Click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // As with any default button: Enter on another focused button presses that one.
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget());
            focused && focused != btnTamam && focused->isVisibleTo(this) && focused->isEnabled()) {
            focused->click();
            return true;
        }
        if (std::exchange(m_scanEnter, false)) {
            if (shownInMode(btnTamam)) handBack(HandBackBy::Scan);
            return true;
        }
        [[fallthrough]];
    case Qt::Key_F10:
        if (shownInMode(btnTamam)) btnTamam_Click();
        return true;
    case Qt::Key_F11:
        if (shownInMode(toolIsaret)) toolIsaret_ButtonClick(QStringLiteral("tumu"));
        return true;
    case Qt::Key_F12:
        if (shownInMode(toolIsaret)) toolIsaret_ButtonClick(QStringLiteral("kaldir"));
        return true;
    case Qt::Key_Escape:
        btniptal_Click();
        return true;
    default:
        return false;
    }
}

ScanRun::Step frmAra::watchForScan(const QKeyEvent* k)
{
    const ScanRun::Step step = m_scan.feed(*k);
    m_scanEnter = step == ScanRun::Step::ScanEnter;
    return step;
}

bool frmAra::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == txtAra) {
            const ScanRun::Step step = watchForScan(key);
            if (step == ScanRun::Step::Started || step == ScanRun::Step::Continued) {
                // The box takes the character now; the list follows when the run has ended.
                m_keyStep = step;
                const bool taken = static_cast<QObject*>(txtAra)->event(event);
                m_keyStep = ScanRun::Step::Ignored;
                return taken;
            }
        } else {
            flushList();
        }
        if (Form_KeyDown(key->key())) return true;
    } else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        flushList(); // a click acts on the list of the text in the box
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vk
