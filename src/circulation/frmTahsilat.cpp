/*
 * Collects money from one member against the debt, or pays it back, and loads that member when a
 * card is scanned. The field kno holds the loaded member's id, 0 for none; kayityukle reads that
 * row into the labels and into m_debt, m_active and m_blocked, which collect uses for its
 * questions, and temizle resets them together. A key press goes first to scanGuard, then to the
 * shortcuts in Form_KeyDown, and only then to the control. When a run of keys ends as a scan, the
 * boxes return to the snapshot taken at its first key and cardRead resolves the code. Collecting
 * checks permission, member and amount in that order, asks, and leaves the write to CashBook.
 */
#include "circulation/frmTahsilat.h"
#include "circulation/CashBook.h"
#include "circulation/CashGrid.h"
#include "circulation/MemberPhoto.h"
#include "main/frmAra.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "shared/BookChoice.h"
#include "shared/Db.h"
#include "shared/LendingRules.h"
#include "shared/LiveSettings.h"
#include "shared/Messages.h"
#include "shared/Numbers.h"
#include "shared/Session.h"
#include "shared/TextRules.h"
#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <utility>

namespace vk {

namespace {
const QString kCollectNote = QStringLiteral("Gecikme Bedeli Tahsilatı");
const QString kCollectCaption = QStringLiteral("Tahsil Et [F5]  ");
const QString kRefundCaption = QStringLiteral("Geri Öde[F5]  ");


// "12,5" for twelve and a half: decimal comma, no grouping, no trailing zeros.
QString plainAmount(Money m)
{
    // Works on whole kuruş, so nothing is rounded, and splits the sign off first because % on a
    // negative number gives a negative rest. 1250 becomes 12 and "50", which is trimmed to "12,5";
    // 1200 has no rest and stays "12".
    const qint64 k = m.kurus();
    const qint64 a = k < 0 ? -k : k;
    QString s = QString::number(a / 100);
    if (a % 100) {
        // Padding to two digits keeps 1205 as "12,05"; without it the rest 5 would read as "12,5".
        // The trimming loop must end, since a rest that is not zero has a digit other than 0.
        QString cents = QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
        while (cents.endsWith(QLatin1Char('0'))) cents.chop(1);
        s += QLatin1Char(',') + cents;
    }
    return (k < 0 ? QStringLiteral("-") : QString()) + s;
}

// The most whole lira one collection or refund may hold: seven digits.
constexpr int kAmountDigits = 7;
// The longest amount the box takes, "1.234.567,89": seven digits grouped, two decimals.
constexpr int kAmountLength = 12;

// Whether a text that reads as a number can be an amount of money: whole lira without a
// leading zero (a scanned code is zero-led) and of at most seven digits, and at most two
// decimals. "0,5" and "1.250,75" can; "0000000001106", "8690000000017" and "3,555" cannot.
bool couldBeAmount(const QString& text)
{
    // Judges only the shape and length of the text; letters are left to Money::parse, so collect
    // needs both answers. "1.250,75 TL" loses its unit and point and is measured as "1250" and
    // "75". A sign is skipped here, so that "-5" passes and gets collect's own message about sums
    // below zero.
    QString number = text.trimmed();
    if (number.endsWith(QStringLiteral("TL"), Qt::CaseInsensitive)) number.chop(2);
    number = number.trimmed();
    if (number.startsWith(QLatin1Char('-')) || number.startsWith(QLatin1Char('+'))) number.remove(0, 1);
    const QString whole = number.section(QLatin1Char(','), 0, 0).remove(QLatin1Char('.')).trimmed();
    // Takes everything after the first comma, so a second comma counts as a character: "1,2,3"
    // leaves "2,3", three long, and is refused.
    const QString cents = number.section(QLatin1Char(','), 1);
    // A single "0" must pass for "0,5" to be an amount; "05" is refused.
    if (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) return false;
    return whole.size() <= kAmountDigits && cents.size() <= 2;
}
} // namespace

frmTahsilat::frmTahsilat(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTahsilat"));
    setWindowTitle(QStringLiteral("Üye Borcu Tahsilatı-Geri Ödeme"));
    // Each key string here also names the button in barButtons and the branch in bar_ButtonClick,
    // so a changed key must be changed in all of these places.
    bar = keyedToolBar({{"bul", "Üye Bul [F3]", "Üye listesinden üye bulmak için  tıklayın"},
                {"tahsilat", "Tahsil Et [F5]", "Tahsilat işlemini gerçekleştirmek için tıklayın"},
                {"kapat", "Kapat[ESC]", "Formu kapatmak için tıklayın"}},
                          barButtons, this, [this](const QString& key) { bar_ButtonClick(key); });

    auto* Frame1 = new QGroupBox(QStringLiteral("Üye Bilgileri"));
    lblAdi = new QLabel;
    // Names come from the database; as plain text, one that looks like markup is shown letter for
    // letter instead of being rendered. The other member labels follow the same rule.
    lblAdi->setTextFormat(Qt::PlainText);
    lblSoyadi = new QLabel;
    lblSoyadi->setTextFormat(Qt::PlainText);
    lblSinif = new QLabel;
    lblSinif->setTextFormat(Qt::PlainText);
    lblNumara = new QLabel;
    lblNumara->setTextFormat(Qt::PlainText);
    lblBorc = new QLabel;
    auto* memberForm = new QFormLayout;
    memberForm->addRow(QStringLiteral("Adı"), lblAdi);
    memberForm->addRow(QStringLiteral("Soyadı"), lblSoyadi);
    memberForm->addRow(QStringLiteral("Sınıfı"), lblSinif);
    memberForm->addRow(QStringLiteral("Numarası"), lblNumara);
    memberForm->addRow(QStringLiteral("Toplam Borcu"), lblBorc);
    auto* photo = new QWidget;
    photo->setFixedSize(124, 154);
    lblFoto = new QLabel(photo);
    lblFoto->setPixmap(memberPhotoPlaceholder());
    lblFoto->setGeometry(2, 2, 120, 150);
    // Lies exactly over the placeholder and is created after it, so it is drawn on top: showing it
    // covers the placeholder, hiding it uncovers it again.
    imgFoto = new QLabel(photo);
    imgFoto->setGeometry(2, 2, 120, 150);
    imgFoto->setScaledContents(true);
    imgFoto->hide();
    auto* f1 = new QHBoxLayout(Frame1);
    f1->addLayout(memberForm, 1);
    f1->addWidget(photo);

    auto* Frame2 = new QGroupBox(QStringLiteral("Tahsilat Bilgileri"));
    lblTahsildar = new QLabel;
    lblTahsildar->setTextFormat(Qt::PlainText);
    txtTahsil = new QLineEdit;
    // The limit also cuts text set by code, which is why kayityukle compares lengths before it
    // proposes a debt.
    txtTahsil->setMaxLength(kAmountLength);
    txtAciklama = new QPlainTextEdit;
    txtAciklama->setFixedHeight(70);
    chkGeri = new QCheckBox(QStringLiteral("&Tahsil edilen tutar üyeye geri ödendi"));
    chkBorcEkle = new QCheckBox(QStringLiteral("&Geri Ödenen Miktarı Üye Borcuna Ekle"));
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(txtTahsil);
    amountRow->addWidget(new QLabel(QStringLiteral("TL")));
    auto* f2 = new QFormLayout(Frame2);
    f2->addRow(QStringLiteral("Tahsil eden"), lblTahsildar);
    f2->addRow(QStringLiteral("Tahsil Edilen Tutar"), amountRow);
    f2->addRow(QStringLiteral("Açıklama"), txtAciklama);
    f2->addRow(chkGeri);
    f2->addRow(chkBorcEkle);

    lblKart = new QLabel;
    lblKart->setTextFormat(Qt::PlainText);
    lblKart->setWordWrap(true);

    auto* main = new QVBoxLayout(this);
    main->addWidget(bar);
    main->addWidget(Frame1);
    main->addWidget(lblKart);
    main->addWidget(Frame2);

    // The amount box keeps what is typed, as typed: a minus or a second comma dropped on the way
    // would book another sum than the librarian meant; F5 refuses what is no amount, by name.
    connect(chkGeri, &QCheckBox::clicked, this, [this] { chkGeri_Click(); });
    // Has to come after the layouts have given every control its parent: findChildren sees only
    // the children that exist now, and a control added later would bypass both the scan check and
    // the shortcuts.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void frmTahsilat::Form_Load()
{
    // Set here so that a load made before the dialog is shown is not repeated by showEvent, which
    // would wipe a member already put in.
    m_loaded = true;
    kno = 0;
    temizle();
    lblTahsildar->setText(currentUserFullName);
    txtAciklama->setPlainText(kCollectNote + QLatin1Char('\n'));
    // temizle leaves the note, both option boxes and the button caption alone, so a new opening
    // resets them here. setChecked does not emit clicked, so chkGeri_Click does not run, and the
    // hiding and the caption are done by hand.
    chkGeri->setChecked(false);
    chkBorcEkle->setChecked(false);
    chkBorcEkle->hide();
    barButtons[QStringLiteral("tahsilat")]->setText(QStringLiteral("Tahsil Et [F5]"));
}

void frmTahsilat::showEvent(QShowEvent* e)
{
    if (!m_loaded) Form_Load();
    QDialog::showEvent(e);
}

void frmTahsilat::done(int r)
{
    // Makes the next showEvent load the window afresh. Closing by the title bar ends here too,
    // because QDialog turns it into a reject.
    m_loaded = false;
    QDialog::done(r);
}

void frmTahsilat::temizle()
{
    kno = 0;
    // The pending run is dropped with its text, because its snapshot belongs to the boxes being
    // emptied here.
    m_scan.interrupt();
    m_runText.clear();
    for (QLabel* l : {lblAdi, lblSoyadi, lblSinif, lblNumara, lblBorc, lblKart}) l->clear();
    txtTahsil->clear();
    imgFoto->clear();
    imgFoto->hide();
    m_debt = Money();
    m_active = m_blocked = false;
}

// isHidden tells whether the picture itself was hidden; isVisible would also be false whenever the
// dialog is not on screen.
bool frmTahsilat::hasPhoto() const { return !imgFoto->isHidden(); }

void frmTahsilat::kayityukle()
{
    // The caller sets kno first. A failed query and a missing row end alike: an error is shown and
    // temizle puts kno back to 0, which is how cardRead learns that the load failed.
    ResultSet m = appDb()->query(QStringLiteral("SELECT * FROM uye WHERE id = ?"), {kno});
    if (!m.isOpen() || m.count() == 0) {
        showErrorCode(QStringLiteral("T001"));
        temizle();
        return;
    }
    m.moveFirst();
    m_scan.interrupt();
    m_runText.clear();
    lblKart->clear();
    lblAdi->setText(m.text(QStringLiteral("ad")).trimmed());
    lblSoyadi->setText(m.text(QStringLiteral("soyadi")).trimmed());
    lblNumara->setText(m.text(QStringLiteral("numara")).trimmed());
    lblSinif->setText(m.text(QStringLiteral("sinif")).trimmed());
    m_debt = Money::fromKurus(m.integer(QStringLiteral("borcu")));
    m_active = m.flag(QStringLiteral("aktif"));
    m_blocked = m.flag(QStringLiteral("bloke"));
    lblBorc->setText(m_debt.formatNumber().remove(QLatin1Char('.')) + QStringLiteral(" TL")); // "##0.00 TL"
    // The whole debt is proposed; a credit is not, as only amounts above 0 are taken.
    // A debt too long for the box is not proposed rather than cut short.
    const QString proposal = plainAmount(m_debt);
    txtTahsil->setText(m_debt > Money() && proposal.size() <= kAmountLength ? proposal : QString());
    if (m.flag(QStringLiteral("vip")))
        msgBox(QStringLiteral("Seçmiş olduğunuz üye VIP ayrıcalıklarına sahiptir.\r\n"
                              "Gecikme bedeli uygulanamaz.Ancak geriye dönük borçlar tahsil edilebilir"),
               MsgIcon::Exclamation);
    showMemberPhoto(imgFoto, kno);
}

void frmTahsilat::chkGeri_Click()
{
    // Serves both the mouse click and Ctrl+T. The whole note is replaced on each change of mode,
    // so text typed earlier does not survive it.
    const bool refund = chkGeri->isChecked();
    txtAciklama->setPlainText(refund ? QStringLiteral("Geri Ödeme") : kCollectNote);
    barButtons[QStringLiteral("tahsilat")]->setText(refund ? kRefundCaption : kCollectCaption);
    chkBorcEkle->setVisible(refund);
}

void frmTahsilat::bar_ButtonClick(const QString& key)
{
    if (key == QLatin1String("bul")) frmAra::open(this, 2, 3);
    else if (key == QLatin1String("tahsilat")) collect();
    else if (key == QLatin1String("kapat")) done(QDialog::Rejected);
}

void frmTahsilat::collect()
{
    // Cash is the cash permission's, wherever the window was opened from.
    if (!hasPermission(4)) {
        msgBox(QStringLiteral("Kasa işlemleri yetkiniz bulunmamaktadır. Lütfen Kütüphane Yöneticinizle görüşünüz"),
               MsgIcon::Exclamation);
        return;
    }
    if (kno == 0) {
        msgBox(QStringLiteral("Önce Bir Üye Seçiniz."), MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("Hata"));
        bar_ButtonClick(QStringLiteral("bul"));
        return;
    }
    const QString typed = txtTahsil->text().trimmed();
    const std::optional<Money> amount = Money::parse(typed);
    // An amount of zero must also look like an amount: "0,00" gets the zero message, while a long
    // row of zeros goes on to the next check and is named as no amount.
    const bool zero = typed.isEmpty() || (amount && *amount == Money() && couldBeAmount(typed));
    if (zero) {
        msgBox(QStringLiteral("Tahsilat tutarı sıfır girilemez."), MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("Hata"));
        return;
    }
    // What is no amount is named, and nothing is booked: letters, a second comma, a point for
    // a comma, more digits than an amount has, a code that reached the box.
    if (!amount || !couldBeAmount(typed)) {
        msgBox(QStringLiteral("Girilen tutar \"") + typed + QStringLiteral("\" geçerli bir para tutarı değil. Lütfen tutarı kontrol ediniz."),
               MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("Hata"));
        txtTahsil->setFocus();
        // With the text selected, the next key typed replaces the refused entry.
        txtTahsil->selectAll();
        return;
    }
    // The sign comes from the mode alone: a typed minus is refused.
    if (*amount < Money()) {
        msgBox(QStringLiteral("Girilen tutar \"") + typed +
                   QStringLiteral("\" sıfırdan küçük. Tahsilat tutarı sıfırdan büyük olmalıdır. Geri ödeme için "
                                  "\"Tahsil edilen tutar üyeye geri ödendi\" seçeneğini işaretleyiniz."),
               MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("Hata"));
        txtTahsil->setFocus();
        txtTahsil->selectAll();
        return;
    }
    // The question names the sum beside the debt, so that what is confirmed is what is written.
    const bool refund = chkGeri->isChecked();
    // Any answer but Yes leaves without booking. The second question, for collections only, works
    // from the signed debt: paying 12,50 on a debt of 10,00 leaves a credit of 2,50, and paying
    // 10,00 with a debt of -5,00 leaves 15,00.
    if (msgBox(QStringLiteral("Sn.") + currentUserLabel + QStringLiteral("\r\nTahsilat işlemi sizin adınıza gerçekleştirilecek\r\n") +
                   (refund ? QStringLiteral("Geri Ödenecek Tutar: ") : QStringLiteral("Tahsil Edilecek Tutar: ")) +
                   amount->format() + QStringLiteral("\r\nÜyenin Borcu: ") + m_debt.format() + QStringLiteral("\r\n") +
                   (m_debt == Money() ? QStringLiteral("Üyenin Borcu bulunmuyor yinede işlemi") : QStringLiteral("İşlemi")) +
                   QStringLiteral(" onaylıyor musunuz?"),
               MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Tahsilat")) != MsgResult::Yes)
        return;
    // Collecting more than the debt leaves the member a credit: asked once more, Hayır first.
    if (!refund && *amount > m_debt &&
        msgBox(QStringLiteral("Tahsil edilecek tutar (") + amount->format() + QStringLiteral(") üyenin borcundan (") +
                   m_debt.format() + QStringLiteral(") fazla; işlemden sonra üyenin ") + (*amount - m_debt).format() +
                   QStringLiteral(" alacağı olacak.\r\nBu tutarı tahsil etmek istediğinizden emin misiniz?"),
               MsgIcon::Exclamation, MsgButtons::YesNo, QStringLiteral("Tahsilat"), 1) != MsgResult::Yes)
        return;

    // The option box keeps its tick while hidden, so it counts only together with the refund mode.
    const bool addToDebt = refund && chkBorcEkle->isChecked();
    QString note = txtAciklama->toPlainText();
    if (addToDebt) note += QStringLiteral("- Geri ödenen tutar Üye Borcuna Eklendi");
    CashBook book(*appDb());
    Money newDebt;
    // The amount is above zero by now in both modes; the refund flag alone carries the direction.
    // The member's name is put before the note in the booked text.
    const DeskResult r = book.collect({kno, *amount, refund, addToDebt,
                                       lblAdi->text() + QLatin1Char(' ') + lblSoyadi->text() + QLatin1Char(' ') + note,
                                       currentUserLabel, Clock::today()},
                                      &newDebt);
    // Returns before temizle, so after a failed booking the member and amount are still there.
    if (r != DeskResult::Done) {
        showErrorCode(r == DeskResult::NotFound ? QStringLiteral("T001") : QStringLiteral("T002"));
        return;
    }
    if (addToDebt) txtAciklama->setPlainText(note);
    // Uses the debt after the booking, as m_debt still holds the figure from loading. The debt
    // must be strictly below the limit: with a limit of 20,00, 19,99 brings the question and 20,00
    // does not. This question takes the place of the success message, and a failed reactivation
    // does not undo the booking.
    if (blockLimit() > newDebt && (!m_active || m_blocked) && hasPermission(1)) {
        if (msgBox(QStringLiteral("Üye Pasif veya Bloke durumda. Borcu nedeniyle pasif veya bloke olmuş olabilir.\r\n"
                                  "Üyenin borcu bloke sınırının altına düştü.\r\n"
                                  "Üyeyi Şimdi Aktif hale getirmek istiyormusunuz?"),
                   MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes &&
            book.reactivate(kno) == DeskResult::Failed)
            showErrorCode(QStringLiteral("T003"));
    } else {
        msgBox(QStringLiteral("Tahsilat işlemi başarıyla gerçekleştirildi"), MsgIcon::Information, MsgButtons::Ok,
               QStringLiteral("Tahsilat"));
    }
    // With kno back at 0, a second F5 stops at the missing member instead of booking the same sum
    // twice.
    temizle();
}

bool frmTahsilat::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // These keys are matched before the modifiers are looked at, so Shift+F5 acts like F5. True
    // means the key is used up and does not reach the control.
    switch (key) {
    case Qt::Key_F1: showHelp(QStringLiteral("frmTahsilat")); return true;
    case Qt::Key_F3: bar_ButtonClick(QStringLiteral("bul")); return true;
    case Qt::Key_F5: bar_ButtonClick(QStringLiteral("tahsilat")); return true;
    case Qt::Key_Escape: done(QDialog::Rejected); return true;
    default: break;
    }
    // Requires Ctrl alone, ignoring the keypad flag. Ctrl+Shift or Ctrl+Alt combinations go on to
    // the control.
    if ((modifiers & ~Qt::KeypadModifier) != Qt::ControlModifier) return false;
    if (key == Qt::Key_T) {
        // toggle does not emit clicked, so the handler has to be called here; click() would emit
        // it and run the handler twice.
        chkGeri->toggle();
        chkGeri_Click();
        return true;
    }
    if (key == Qt::Key_G) {
        // Ctrl+G is used up even while the box is hidden, but then changes nothing, so the option
        // cannot be ticked unseen.
        if (!chkBorcEkle->isHidden()) chkBorcEkle->toggle();
        return true;
    }
    return false;
}

void frmTahsilat::keep(BeforeRun& before) const
{
    // The selection matters because focus selects the whole amount: the first scanned character
    // replaces it, and only this copy can bring it back. selectionStart is -1 when nothing is
    // selected.
    before.amount = txtTahsil->text();
    before.amountCursor = txtTahsil->cursorPosition();
    before.amountSelStart = txtTahsil->selectionStart();
    before.amountSelLength = int(txtTahsil->selectedText().size());
    before.note = txtAciklama->toPlainText();
}

void frmTahsilat::putBack(const BeforeRun& before)
{
    txtTahsil->setText(before.amount);
    // setText has dropped the selection and moved the cursor to the end. Setting a selection also
    // places the cursor, so the saved position is needed only when there was none.
    if (before.amountSelStart >= 0) txtTahsil->setSelection(before.amountSelStart, before.amountSelLength);
    else txtTahsil->setCursorPosition(before.amountCursor);
    // An untouched note is left alone, since setPlainText would reset its cursor and undo history.
    if (txtAciklama->toPlainText() != before.note) {
        txtAciklama->setPlainText(before.note);
        txtAciklama->moveCursor(QTextCursor::End);
    }
}

bool frmTahsilat::scanGuard(const QKeyEvent* k)
{
    // Sees each key before the control does. Characters of a run are still let through, so typing
    // by hand works normally; only when the run proves to be a scan are they taken back out.
    const ScanRun::Step step = m_scan.feed(*k);
    switch (step) {
    case ScanRun::Step::Ignored:
    // Text left over from a broken run may stay in m_runText, because the next Started clears it.
    case ScanRun::Step::Broken:
    case ScanRun::Step::Enter:
        return false;
    case ScanRun::Step::ScanEnter: {
        // Back to before the scan's first key; the scan's Enter answers nothing either.
        putBack(m_run);
        // Must follow putBack: cardRead may load a member and propose a new amount, which a later
        // restore would overwrite.
        cardRead(scannedCode(std::exchange(m_runText, {})));
        return true;
    }
    case ScanRun::Step::Started:
        // Taken before the run's first character reaches a control, so the snapshot does not
        // contain it.
        keep(m_run);
        m_runText.clear();
        break;
    case ScanRun::Step::Continued:
        break;
    }
    // Collected from the key events and not from the amount box, which would cut a 13-digit code
    // at 12. Relies on Started and Continued being reported only for keys that carry text, as
    // at(0) needs a character.
    m_runText += k->text().at(0);
    return false;
}

void frmTahsilat::cardRead(const QString& read)
{
    const QString code = read.trimmed();
    const QString nothingBooked = QStringLiteral(" Tutar kutusuna alınmadı; bir şey yazılmadı.");
    Database& db = *appDb();
    const bool memberOption = liveSettings().chkBarkodUye;
    // The code is looked up as a member and as a book before anything is decided, because one code
    // can name both.
    const std::optional<qint64> member = memberNamedBy(db, code, memberOption);
    const std::optional<QList<qint64>> books = booksNamedBy(db, code, liveSettings().chkBarkodKitap);
    // An empty optional means the lookup failed, unlike 0 or an empty list, which mean no match; a
    // database error is therefore not reported as an unknown card.
    if (!member || !books) {
        showErrorCode(QStringLiteral("T004"));
        return;
    }
    QString bookName;
    // Only the first matching book is named. A filled bookName also serves below as the sign that
    // the code is a book's label.
    if (!books->isEmpty()) {
        ResultSet b = db.query(QStringLiteral("SELECT barkod, adi FROM kitap WHERE id = ?"), {books->first()});
        if (b.isOpen() && b.count() > 0) {
            b.moveFirst();
            bookName = b.text(QStringLiteral("barkod")).trimmed() + QStringLiteral(" \"") + b.text(QStringLiteral("adi")).trimmed() +
                       QLatin1Char('"');
        }
    }
    if (*member == 0) {
        QString why;
        // Picks the most specific reason: an old card form whose number has a holder, then a
        // book's label, then a number nobody has.
        const std::optional<qint64> holder = memberHolder(db, memberNumberLookups(code, memberOption));
        if (isOldCardForm(code) && holder && *holder > 0) why = oldCardNamesNobody(code);
        else if (!bookName.isEmpty())
            why = QStringLiteral("Okutulan \"") + code + QStringLiteral("\" bir üye kartı değil, bir kitabın etiketi: ") + bookName +
                  QLatin1Char('.');
        else
            why = QStringLiteral("Okutulan \"") + code + QStringLiteral("\" bir üye kartı değil: bu numarayla kayıtlı bir üye yok.");
        msgBox(why + nothingBooked, MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("Hata"));
        return;
    }
    ResultSet m = db.query(QStringLiteral("SELECT numara, ad, soyadi FROM uye WHERE id = ?"), {*member});
    if (!m.isOpen() || m.count() == 0) {
        showErrorCode(QStringLiteral("T004"));
        return;
    }
    m.moveFirst();
    const QString who = m.text(QStringLiteral("ad")).trimmed() + QLatin1Char(' ') + m.text(QStringLiteral("soyadi")).trimmed() +
                        QStringLiteral(" (") + m.text(QStringLiteral("numara")).trimmed() + QLatin1Char(')');
    // A code that is a book's label as well is asked about: a returned book scanned here by
    // habit must not load the pupil whose old card carries the same code.
    if (!bookName.isEmpty() &&
        msgBox(code + QStringLiteral(" hem bir kitabın etiketi hem bir üyenin kartı:\r\nKitap: ") + bookName +
                   QStringLiteral("\r\nÜye: ") + who + QStringLiteral("\r\nBu üye tahsilat için yüklensin mi?"),
               MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Tahsilat"), 1) != MsgResult::Yes)
        return;
    // The member is not loaded again, so an amount or note already typed for them is kept.
    if (*member == kno) {
        lblKart->setText(QStringLiteral("Okutulan kart ") + code + QStringLiteral(": ") + who + QStringLiteral(" zaten yüklü."));
        return;
    }
    kno = *member;
    kayityukle();
    // False after a failed load, since kno is then 0 and *member is not. The text is set after
    // kayityukle because that clears lblKart.
    if (kno == *member)
        lblKart->setText(QStringLiteral("Okutulan kart ") + code + QStringLiteral(": ") + who + QStringLiteral(" yüklendi."));
    txtTahsil->setFocus();
    txtTahsil->selectAll();
}

bool frmTahsilat::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // The scan check comes first so that it is fed the shortcut keys as well and can use up a
        // scan's Enter before anything else acts on it.
        if (scanGuard(ke)) return true;
        if (Form_KeyDown(ke->key(), ke->modifiers())) return true;
    } else if (event->type() == QEvent::FocusIn) {
        // Delayed until the event loop runs again, because a mouse press that gives the focus
        // would otherwise place the cursor afterwards and drop the selection.
        if (watched == txtTahsil) QTimer::singleShot(0, txtTahsil, [this] { txtTahsil->selectAll(); });
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vk
