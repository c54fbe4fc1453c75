/*
 * Tests the release notes window and the About box, both fetched through form<>(), which hands
 * back the window that the code under test opens. The notes are checked twice: as text with \r\n
 * line breaks from the static functions of frmNews, and as shown in the text fields, where the
 * breaks are \n. The About box is followed through its link, its closing keys, the way to the
 * notes and back, and a manual update check against a local server.
 */
#include "main/LocalTextServer.h"
#include "main/frmNews.h"
#include "main/hakkinda.h"
#include "shared/Forms.h"
#include "shared/Messages.h"
#include "shared/Stores.h"
#include "support/LibraryTest.h"
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vk::test {
namespace {

// Delivers the press straight to the widget and returns once it has been handled, so a test can
// check the result on the next line without an event loop. No release follows.
void pressKey(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

const QString kHyphens142(142, QLatin1Char('-'));
// The two oldest history blocks close with a line one hyphen shorter than the others.
const QString kHyphens141(141, QLatin1Char('-'));
const QString kPreviousFixes =
    QStringLiteral("- Önceki versiyonda tespit edilen hatalar giderildi,güçlendirme çalışması yapıldı");

using NewsTest = LibraryTest;

TEST_F(NewsTest, LoadShowsTheRunningVersionAndTheCurrentNotes)
{
    frmNews& w = form<frmNews>();
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Velmora Kütüphane v.1.6.10 Yenilikleri"));
    EXPECT_EQ(w.lblversion->text(), QStringLiteral("v.1.6.10"));
    EXPECT_TRUE(w.Frame1->isHidden());

    const QString text = frmNews::currentNotesText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Versiyon Sürümü   :1.6.10\r\nYayınlanma Tarihi :05.12.2011\r\n") +
                                kHyphens142 + QStringLiteral("\r\n- Kitap Listeleri Çekirdek Modülü Güncellendi\r\n")));
    // The block closes without a line break: the contact paragraph follows directly.
    EXPECT_TRUE(text.contains(QStringLiteral("- Kitap Barkodu modülüne Basım Yılı alanı eklendi\r\n") + kPreviousFixes +
                              QStringLiteral("\r\n") + kHyphens142 +
                              QStringLiteral("- Programda karşılaştığınız hatalar ve Eklenmesini istediğiniz özellikleriniz için \r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n  web sitemizden, ") + frmNews::contactMail1() + QStringLiteral("  veya ") +
                              frmNews::contactMail2() +
                              QStringLiteral("  \r\n mail adreslerine dilek ve şikayetlerinizi belirtebilirsiniz \r\n"
                                             " Velmora Kütüphaneyi tercih ettiğiniz için Teşekkürler.\r\n ") +
                              makerSiteAddress()));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n ") + makerSiteAddress()));
    // The contact paragraph also begins with "- " but follows the separator without a line break,
    // so it is not counted. The separator itself does not match either, as its first hyphen is
    // followed by another one.
    EXPECT_EQ(text.count(QStringLiteral("\r\n- ")), 8); // seven items, previous fixes
    // replace() changes the string it is called on, so it works on a copy here. The conversion is
    // needed because the text field gives its line breaks back as \n.
    EXPECT_EQ(w.txtnews[0]->toPlainText(), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_TRUE(w.txtnews[0]->isReadOnly());
}

TEST_F(NewsTest, HistoryKeepsTheTableOrderAndSeparators)
{
    const QString text = frmNews::historyText();
    const QStringList releases{QStringLiteral("1.6.3"), QStringLiteral("1.6.2"), QStringLiteral("1.6.1"),
                               QStringLiteral("1.5.17"), QStringLiteral("1.5.16"), QStringLiteral("1.5.15")};
    const QStringList dates{QStringLiteral("28.11.2011"), QStringLiteral("18.11.2011"), QStringLiteral("01.11.2011"),
                            QStringLiteral("20.10.2011"), QStringLiteral("05.06.2011"), QStringLiteral("20.06.2011")};
    // Blocks follow each other directly behind the closing separator.
    const QStringList blocks = text.split(QStringLiteral("Versiyon Sürümü   :"), Qt::SkipEmptyParts);
    ASSERT_EQ(blocks.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(releases[i].toStdString());
        EXPECT_TRUE(blocks[i].startsWith(releases[i] + QStringLiteral("\r\nYayınlanma Tarihi :") + dates[i] +
                                         QStringLiteral("\r\n") + kHyphens142 + QStringLiteral("\r\n")));
        const QString closing = i < 4 ? kHyphens142 : kHyphens141;
        // The line break in the expected ending fixes the number of hyphens. If block 4 closed
        // with 142, the character before its last 141 would be a hyphen and the check would fail.
        EXPECT_TRUE(blocks[i].endsWith(kPreviousFixes + QStringLiteral("\r\n") + closing));
        EXPECT_FALSE(blocks[i].endsWith(QStringLiteral("-") + closing));
    }
    EXPECT_TRUE(blocks[0].contains(QStringLiteral("\r\n  Bu güncelleme bir bakım ve hata giderme güncellemesidir yeni "
                                                  "özellikler içermez.\r\n- Güncelleme modül hataları giderildi.\r\n")));
    EXPECT_TRUE(blocks[2].contains(QStringLiteral("'Ödünç Verilemez ve Sadece VIP üye ayarlarını etkinleştir' ayarı "
                                                  "eklendi \r\n")));
}

TEST_F(NewsTest, HistoryFrameOpensHidesAndEscClosesInBothViews)
{
    frmNews& w = form<frmNews>();
    w.show();
    EXPECT_EQ(w.Command2->text(), QStringLiteral("Güncelleme Geçmişi"));
    EXPECT_EQ(w.Command1->text(), QStringLiteral("[ESC] Kapat"));
    // Read before the frame is opened for the first time: the history is already filled in when
    // the window is shown.
    const QString history = w.txtnews[1]->toPlainText();
    EXPECT_EQ(history, frmNews::historyText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // The history lies over the current notes without resizing the window.
    QApplication::processEvents();
    // Taken after the pending events have run, so that the layout has settled. Otherwise a late
    // first layout could look like a resize caused by the button.
    const QSize size = w.size();
    w.Command2_Click();
    QApplication::processEvents();
    EXPECT_TRUE(w.Frame1->isVisible());
    EXPECT_EQ(w.size(), size);
    EXPECT_EQ(w.Frame1->geometry(), w.txtnews[0]->geometry());
    w.btnGizle_Click();
    EXPECT_FALSE(w.Frame1->isVisible());
    w.Command2_Click();
    EXPECT_TRUE(w.Frame1->isVisible());
    EXPECT_EQ(w.txtnews[1]->toPlainText(), history);

    // The history frame is open at this point, and Esc must still close the whole window, not
    // merely fold the frame away.
    pressKey(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());

    // Opened again: the current notes show, and Esc closes from there too.
    w.show();
    EXPECT_TRUE(w.Frame1->isHidden());
    EXPECT_EQ(w.txtnews[1]->toPlainText(), history);
    pressKey(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(NewsTest, ContactAddressesAreInstallationSettings)
{
    // Written before the text is asked for, since currentNotesText() puts the address in when it
    // is called.
    regWriteString(RegRoot::CurrentUser, registryRoot + QStringLiteral("\\Settings"), QStringLiteral("ContactMail1"),
                   QStringLiteral("kutuphane@okul.k12.tr"));
    EXPECT_TRUE(frmNews::currentNotesText().contains(QStringLiteral("web sitemizden, kutuphane@okul.k12.tr  veya ")));
}

class AboutTest : public LibraryTest {
protected:
    hakkinda& openAbout()
    {
        hakkinda& w = form<hakkinda>();
        // Set before show(), so the short limit of 400 ms already holds for whatever the window
        // does from then on.
        w.updateTimeoutMs = 400;
        w.show();
        return w;
    }
};

TEST_F(AboutTest, LoadShowsVersionAndSite)
{
    hakkinda& w = openAbout();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Velmora Kütüphane Hakkında"));
    EXPECT_EQ(w.lblversion->text(), QStringLiteral("v.1.6.10"));
    EXPECT_EQ(w.Label2->text(), makerSiteAddress());
    EXPECT_EQ(w.btnUpdate->text(), QStringLiteral("Şimdi Güncelle"));
    EXPECT_EQ(w.Command2->text(), QStringLiteral("Versiyon Bilgisi..."));
    EXPECT_EQ(w.Command1->text(), QStringLiteral("Kapat [ESC]"));

    // Only the release is sent, so the label has to open the site on that event. The list of
    // buttons still held is empty, as it is after a real click.
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w.Label2, &click);
    EXPECT_EQ(shell.urls, QStringList{QUrl(makerSiteAddress()).toString()});
}

TEST_F(AboutTest, EnterAndEscBothClose)
{
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        hakkinda& w = openAbout();
        ASSERT_TRUE(w.isVisible());
        // The focus is put on a button because a key normally arrives there first. From there an
        // event that the button ignores goes on to its parent, and the window has to close in both
        // cases.
        w.Command1->setFocus();
        pressKey(w.focusWidget() ? w.focusWidget() : &w, key);
        EXPECT_FALSE(w.isVisible()) << key;
    }
}

TEST_F(AboutTest, ReleaseNotesOpenOverTheAboutBoxAndReturnToIt)
{
    hakkinda& w = openAbout();
    w.Command2_Click();
    frmNews& news = form<frmNews>();
    EXPECT_TRUE(news.isVisible());
    // The notes are modal, yet Command2_Click() has already returned: the window is shown without
    // waiting for it to close, which lets the test go on and send Esc.
    EXPECT_TRUE(news.isModal());
    EXPECT_EQ(news.lblversion->text(), QStringLiteral("v.1.6.10"));
    pressKey(&news, Qt::Key_Escape);
    EXPECT_FALSE(news.isVisible());
    EXPECT_TRUE(w.isVisible());
}

TEST_F(AboutTest, UpdateButtonRunsTheManualCheck)
{
    LocalTextServer server;
    ASSERT_TRUE(server.listening());
    // The address setting and the served text are both in place before the About box opens. The
    // server offers the version that is already running, so the check must end in the "up to date"
    // message.
    regWriteString(RegRoot::CurrentUser, registryRoot + QStringLiteral("\\Settings"), QStringLiteral("VersionUrl"),
                   server.url(QStringLiteral("/derediror/kutuphanesurumKelbrin2.txt")));
    server.serveText(QStringLiteral("/derediror/kutuphanesurumKelbrin2.txt"), "v.1.6.10");
    hakkinda& w = openAbout();
    dialogs.expectMessage(MsgResult::Ok);
    // The check finishes inside click(), so its answer must be queued beforehand and its message
    // can be read on the next line.
    w.btnUpdate->click();
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Program zaten Güncel Durumda."));
    EXPECT_TRUE(w.isVisible());
}

} // namespace
} // namespace vk::test
