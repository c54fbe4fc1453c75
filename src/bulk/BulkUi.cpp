/*
 * Gives the bulk windows their common controls, messages and dialog frame. A BulkDialog turns a
 * list of button descriptions into its tool bar and sends each button's key to bar_ButtonClick();
 * keys pressed in child controls pass through eventFilter() to Form_KeyDown() first. FieldsDialog
 * leads both routes to the same duzelt() and sifirla() of the window. The combo helpers build the
 * change lists, and collectMemberFlags() turns their choices into optional values, where an unset
 * one means that the field stays as it is.
 */
#include "bulk/BulkUi.h"
#include <QComboBox>
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>
#include "bulk/BulkUpdates.h"
#include "shared/Db.h"
#include "shared/Messages.h"
#include "platform/Dialogs.h"
#include "shared/ToolIcons.h"

namespace vk {

bool checkRight(bool allowed, QWidget* parent)
{
    if (!allowed)
        msgBox(QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır."), MsgIcon::Exclamation, MsgButtons::Ok, appTitle(),
               0, parent);
    return allowed;
}

void refuseBlank(QWidget* field)
{
    msgBox(QStringLiteral("Yalnızca boşluklardan oluşan bir değer yazılamaz. Lütfen değeri giriniz veya alanı boş "
                          "bırakınız"),
           MsgIcon::Exclamation, MsgButtons::Ok, appTitle(), 0, field ? field->window() : nullptr);
    if (field) field->setFocus();
}

QComboBox* fixedCombo(const QStringList& entries, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->addItems(entries);
    return c;
}

void setComboValues(QComboBox* combo, const QStringList& values)
{
    // clear() also empties the edit line, and filling an empty combo chooses its first entry; so
    // the typed text is saved here, the choice removed, and the text put back last.
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(values);
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

QComboBox* valueCombo(const QStringList& values, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setEditable(true);
    // Enter on a typed text does not add it to the offered values.
    c->setInsertPolicy(QComboBox::NoInsert);
    setComboValues(c, values);
    c->setEditText(QString());
    return c;
}

std::optional<bool> flagChoice(const QComboBox* combo)
{
    switch (combo->currentIndex()) {
    case 1: return true;
    case 2: return false;
    // The first entry and an empty choice (index -1) both leave the field alone.
    default: return std::nullopt;
    }
}

} // namespace vk

namespace vk {

void fillProfileCombo(QComboBox* combo)
{
    combo->clear();
    combo->addItem(QStringLiteral("Değişiklik Yok"), qint64(0));
    combo->addItem(QStringLiteral("Genel Ayarları Kullan"), qint64(0));
    for (const ProfileEntry& p : loanProfiles(*appDb())) combo->addItem(p.name, p.id);
}

void collectMemberFlags(MemberChanges& c, const QComboBox* suresiz, const QComboBox* uyelik, const QComboBox* vip,
                        const QComboBox* yetki)
{
    c.suresiz = flagChoice(suresiz);
    c.aktif = flagChoice(uyelik);
    c.vip = flagChoice(vip);
    // The position decides, not the data: the first two entries both carry 0, yet entry 0 writes
    // nothing while entry 1 writes profile 0.
    if (yetki->currentIndex() > 0) c.profilId = yetki->currentData().toLongLong();
}

BulkDialog::BulkDialog(const QString& caption, const QList<BarButton>& buttons, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_root = new QVBoxLayout(this);
    bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    useLowToolBar(bar); // the tallest bulk window must fit the screen
    for (const BarButton& b : buttons) {
        QAction* a = bar->addAction(QString::fromUtf8(b.caption));
        const QString key = QString::fromLatin1(b.key);
        setToolIconForKey(a, key);
        a->setObjectName(key);
        if (b.tip) a->setToolTip(QString::fromUtf8(b.tip));
        // The call is virtual and made when the button is pressed, so it reaches the window's own
        // handler.
        connect(a, &QAction::triggered, this, [this, key] { bar_ButtonClick(key); });
        barButtons.insert(key, a);
    }
    keepToolKeysWhole(bar);
    m_root->addWidget(bar);
}

void BulkDialog::showEvent(QShowEvent* event)
{
    // A show that comes from the window system, such as restoring a minimised window, is
    // spontaneous and does not load the window again.
    if (!event->spontaneous()) {
        // Function keys reach the window whichever control holds the focus.
        for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
        // Controls that Form_Load() itself creates come after the loop above and get the filter
        // only at the next showing.
        Form_Load();
    }
    QDialog::showEvent(event);
}

bool BulkDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && Form_KeyDown(static_cast<QKeyEvent*>(event)->key())) return true;
    return QDialog::eventFilter(watched, event);
}

FieldsDialog::FieldsDialog(const QString& caption, const QString& helpPage, QWidget* parent)
    : BulkDialog(caption,
                 {{"Değişiklikleri Güncelle[F2]", "duzelt", "Değişikliklerin uygulanması için tıklayınız"},
                  {"Alanları Temizle[F6]", "atemizle", "Alanları Temizlemek için tıklayınız"},
                  {"Kapat[ESC]", "kapat", "Formu kapatmak için tıklayın"},
                  {"Yardım [F1]", "yardim"}},
                 parent),
      m_helpPage(helpPage)
{
}

void FieldsDialog::bar_ButtonClick(const QString& key)
{
    if (key == QLatin1String("duzelt")) duzelt();
    else if (key == QLatin1String("atemizle")) sifirla();
    else if (key == QLatin1String("kapat")) close();
    else if (key == QLatin1String("yardim")) showHelp(m_helpPage);
}

bool FieldsDialog::Form_KeyDown(int key)
{
    switch (key) {
    case Qt::Key_F1: showHelp(m_helpPage); return true;
    case Qt::Key_F2: duzelt(); return true;
    case Qt::Key_F6: sifirla(); return true;
    case Qt::Key_Escape: close(); return true;
    default: return false;
    }
}

// WorkListWindow handles "ltemizle", "sepet", "kapat" and "yardim" itself and hands "duzelt" and
// "atemizle" to command(), so a renamed key must change there as well.
QList<BarButton> workListBar()
{
    return {{"Değişiklikleri Güncelle[F2]", "duzelt", "Değişikliklerin uygulanması için tıklayınız"},
            {"Listeyi Temizle[F9]", "ltemizle", "Listenin temizlenmesi için tıklayınız"},
            {"Alanları Temizle[F6]", "atemizle", "Alanları Temizlemek için tıklayınız"},
            {"İşlem Sepeti[F8]", "sepet"},
            {"Kapat[ESC]", "kapat", "Formu kapatmak için tıklayın"},
            {"Yardım [F1]", "yardim"}};
}

} // namespace vk
