#pragma once
#define ZX_USE_UTF8
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <ZXing/ReadBarcode.h>
#include "labels/LabelSheet.h"
#include "labels/LabelWindows.h"
#include "labels/WorkList.h"
#include "labels/frmBarkodUye.h"
#include "labels/frmBarkodYap.h"
#include "shared/ExcelExport.h"
#include "shared/Forms.h"
#include "shared/Session.h"
#include "support/LibraryTest.h"

namespace vk::test {

// A library with a few books and members, the label windows registered and a
// librarian who may print and export.
class LabelTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        permissions[8] = true; // a librarian who prints and exports
        connectLabelWindows();
    }

    qint64 addBook(const QString& barkod, const QString& adi, int adet = 1, bool basket = false, bool deleted = false)
    {
        return insert(QStringLiteral("INSERT INTO kitap(barkod,adi,yazari,turu,dolap,yayinevi,basim,adet,isaretli,silindi) "
                                     "VALUES(?,?,?,?,?,?,?,?,?,?)"),
                      {barkod, adi, QString(adi + QStringLiteral(" Yazar")), QStringLiteral("Roman"), QStringLiteral("D1"),
                       QStringLiteral("Yayınevi"), 1999, adet, basket ? 1 : 0, deleted ? 1 : 0});
    }
    qint64 addMember(const QString& numara, const QString& ad, const QString& soyadi, const QString& sinif = QString(),
                     bool basket = false, bool deleted = false)
    {
        return insert(QStringLiteral("INSERT INTO uye(numara,ad,soyadi,sinif,isaretli,silindi) VALUES(?,?,?,?,?,?)"),
                      {numara, ad, soyadi, sinif, basket ? 1 : 0, deleted ? 1 : 0});
    }

    frmBarkodYap& books()
    {
        frmBarkodYap& w = form<frmBarkodYap>();
        if (!m_loadedBooks) w.Form_Load();
        m_loadedBooks = true;
        return w;
    }
    frmBarkodUye& members()
    {
        frmBarkodUye& w = form<frmBarkodUye>();
        if (!m_loadedMembers) w.Form_Load();
        m_loadedMembers = true;
        return w;
    }

private:
    bool m_loadedBooks = false, m_loadedMembers = false;
};

// Keys as the librarian sends them, each to whatever has the focus: a scanner's digits and
// its Enter ("\n"), or Del ("\x7f"). When no window is active (a message box has closed and
// no window manager activated `window` again) the keys still reach `window` as the platform
// delivers them, to the control that holds the focus inside it.
inline void sendKeys(QWidget& window, const QString& keys)
{
    auto click = [](auto* target, QChar c) {
        if (c == QLatin1Char('\n')) QTest::keyClick(target, Qt::Key_Return);
        else if (c == QChar(0x7f)) QTest::keyClick(target, Qt::Key_Delete);
        else QTest::keyClick(target, c.toLatin1());
    };
    for (const QChar c : keys) {
        if (QWidget* focus = QApplication::focusWidget()) {
            click(focus, c);
        } else {
            ASSERT_NE(window.windowHandle(), nullptr);
            click(window.windowHandle(), c);
        }
    }
}

// A page drawn at printer resolution (300 dpi) on white.
inline QImage renderPage(const PageSource& source, int index)
{
    constexpr double dpi = 300.0;
    const QSizeF paper = source.paperSizeTwips();
    QImage img(int(paper.width() * dpi / 1440.0), int(paper.height() * dpi / 1440.0), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(dpi / 1440.0, dpi / 1440.0);
    source.drawPage(index, p);
    return img;
}

// The EAN-13 read from the part of a rendered page that a twips rectangle covers.
inline QString decodeArea(const QImage& page, const QRect& twips)
{
    const double k = 300.0 / 1440.0;
    const QRect area = QRect(int((twips.left() - 240) * k), int(twips.top() * k), int((twips.width() + 480) * k),
                             int(twips.height() * k))
                           .intersected(page.rect());
    const QImage gray = page.copy(area).convertToFormat(QImage::Format_Grayscale8);
    ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::EAN13);
    hints.setTryHarder(true);
    const ZXing::Result r = ZXing::ReadBarcode(view, hints);
    return r.isValid() ? QString::fromStdString(r.text()) : QString();
}

} // namespace vk::test
