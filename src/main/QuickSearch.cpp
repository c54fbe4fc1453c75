/*
 * Builds a small search box and sends the typed number to the loan desk window. The line edit's
 * own text doubles as its state: a prompt in it means that nothing has been typed. An event filter
 * turns focus and key events into handler calls, so gaining focus clears a prompt and losing it
 * restores the prompt of the chosen kind. Enter and the search button end in the same handler,
 * which opens the desk modally and then reports its closing.
 */
#include "main/QuickSearch.h"
#include "shared/Twips.h"
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include "shared/WindowServices.h"
#include "shared/ToolIcons.h"

namespace vk {

QString QuickSearch::bookPrompt() { return QStringLiteral("Kitap Numarasını Giriniz"); }
QString QuickSearch::memberPrompt() { return QStringLiteral("Üye Numarasını Giriniz"); }

QuickSearch::QuickSearch(QWidget* parent) : QObject(parent)
{
    box = new QWidget(parent);
    box->setObjectName(QStringLiteral("quickSearch"));
    auto* lay = new QGridLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    txtAra = new QLineEdit(box);
    txtAra->setObjectName(QStringLiteral("txtAra"));
    txtAra->setFixedWidth(px(2775));
    imgBul = new QToolButton(box);
    imgBul->setObjectName(QStringLiteral("imgBul"));
    imgBul->setText(QStringLiteral("Bul"));
    imgBul->setIcon(toolIcon(ToolIcon::Search));
    imgBul->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    imgBul->setToolTip(QStringLiteral("Bul"));
    // A click on the search button must not take the focus from the box, whose
    // focus loss puts the prompt back before the click is handled.
    imgBul->setFocusPolicy(Qt::NoFocus);
    optHizli[0] = new QRadioButton(QStringLiteral("Kitap"), box);
    optHizli[1] = new QRadioButton(QStringLiteral("Üye"), box);
    optHizli[0]->setChecked(true);
    lay->addWidget(txtAra, 0, 0, 1, 2);
    lay->addWidget(imgBul, 0, 2);
    lay->addWidget(optHizli[0], 1, 0);
    lay->addWidget(optHizli[1], 1, 1);

    txtAra->setText(bookPrompt());
    setGrey(true);
    txtAra->installEventFilter(this);
    connect(imgBul, &QToolButton::clicked, this, [this] { imgBul_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(optHizli[size_t(i)], &QRadioButton::clicked, this, [this, i] { optHizli_Click(i); });
}

QString QuickSearch::prompt() const { return optHizli[0]->isChecked() ? bookPrompt() : memberPrompt(); }

bool QuickSearch::showsPrompt() const
{
    // Both prompts count, whichever kind is chosen, because a click on a radio button changes the
    // choice before its handler replaces the text.
    return txtAra->text() == bookPrompt() || txtAra->text() == memberPrompt();
}

void QuickSearch::setGrey(bool grey)
{
    QPalette p = txtAra->palette();
    p.setColor(QPalette::Text, grey ? QColor(0xC0, 0xC0, 0xC0) : txtAra->style()->standardPalette().color(QPalette::Text));
    txtAra->setPalette(p);
}

void QuickSearch::txtAra_GotFocus()
{
    if (showsPrompt()) {
        txtAra->clear();
        setGrey(false);
    }
}

void QuickSearch::txtAra_LostFocus()
{
    // Whatever was typed is dropped here, so a search must read the text before this runs.
    txtAra->setText(prompt());
    setGrey(true);
}

void QuickSearch::txtAra_KeyDown(int keyCode)
{
    if (keyCode == 13) imgBul_Click();
}

void QuickSearch::optHizli_Click(int index)
{
    txtAra->setText(index == 0 ? bookPrompt() : memberPrompt());
}

void QuickSearch::imgBul_Click()
{
    const QString text = txtAra->text();
    if (text.isEmpty() || showsPrompt()) return;
    // The number goes to the desk as typed; the desk brings it to its stored form.
    WindowRequest desk(QStringLiteral("frmOdunc"), WindowMode::Modal);
    // Each kind has its own desk field, search argument and tab: a book uses 0 and 0, a member 2
    // and 1.
    if (optHizli[0]->isChecked())
        desk.set(QStringLiteral("txtBarkod"), text).call(QStringLiteral("bul"), 0).set(QStringLiteral("tabOdunc"), 0);
    else
        desk.set(QStringLiteral("txtNumara(1)"), text).call(QStringLiteral("bul"), 2).set(QStringLiteral("tabOdunc"), 1);
    // Puts the prompt back before the desk opens; text already holds its own copy of the number.
    txtAra_LostFocus();
    // deskClosed may be empty, and calling an empty std::function throws.
    if (windowServices().open(desk) && deskClosed) deskClosed();
}

bool QuickSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtAra) {
        if (event->type() == QEvent::FocusIn) txtAra_GotFocus();
        else if (event->type() == QEvent::FocusOut) txtAra_LostFocus();
        else if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(event)->key();
            // The main and the keypad Enter are distinct Qt keys; both become 13, the one code
            // txtAra_KeyDown acts on.
            if (k == Qt::Key_Return || k == Qt::Key_Enter) txtAra_KeyDown(13);
        }
    }
    // The base filter returns false, so the line edit still handles the event itself.
    return QObject::eventFilter(watched, event);
}

} // namespace vk
