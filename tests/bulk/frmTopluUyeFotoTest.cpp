/*
 * Checks the window that takes member photos in bulk from a folder, from the scan for files named
 * after member numbers to the storing of the pictures. Each test writes pictures to a temporary
 * folder, lists members, chooses the folder through a queued file dialog and runs fototara, which
 * puts a path or a reason into each ticked row. duzelt then stages all found pictures before it
 * replaces any, and the tests compare the files in the photo folder with what was there before.
 * Damaged, oversized and special files are laid out on purpose, with a watchdog around the calls
 * that could hang on them.
 */
#include "BulkFixture.h"
#include "bulk/frmTopluUyeFoto.h"
#include "members/PhotoStore.h"
#include "platform/FileChanges.h"
#include "platform/Paths.h"
#include "shared/Forms.h"
#include "shared/Numbers.h"
#include "support/SpecialFiles.h"
#include "support/Watchdog.h"
#include <QFileInfo>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace vk;

namespace {

class frmTopluUyeFotoTest : public test::BulkFixture {
protected:
    // The base SetUp comes first. The assertions stop a test at once if the temporary folder could
    // not be made, before anything is written to a wrong place.
    void SetUp() override
    {
        BulkFixture::SetUp();
        ASSERT_TRUE(m_pics.isValid());
        ASSERT_TRUE(QDir(m_pics.path()).mkpath("pics"));
    }
    // The chosen folder, one level below a folder the librarian did not choose.
    QString folder() const { return m_pics.filePath("pics"); }
    // A small picture in the given format, as bytes.
    static QByteArray picture(const char* format, QColor colour)
    {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(colour);
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, format);
        return bytes;
    }
    // A 1×1 GIF (Qt reads GIF but does not write it).
    static QByteArray gifPicture()
    {
        static const char bytes[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00"
                                    "\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;";
        // The length is passed explicitly because the data holds zero bytes, at which a plain C
        // string would end. The 1 taken off is the terminator that the literal adds.
        return QByteArray(bytes, sizeof(bytes) - 1);
    }
    // Writes a file and returns its full path. The name is joined to the chosen folder unchanged,
    // so "../x.jpg" lands one level above it.
    QString file(const QString& name, const QByteArray& bytes)
    {
        QFile f(QDir(folder()).filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }
    // Returns empty bytes when the member has no photo file, so a missing photo fails a comparison
    // instead of stopping the test.
    static QByteArray stored(qint64 id)
    {
        QFile f(memberPhotoPath(id));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A photo the member had before, as it lies in the photo folder.
    static void storeOld(qint64 id, const QByteArray& bytes)
    {
        QDir().mkpath(Paths::fotoDir());
        QFile f(memberPhotoPath(id));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Brings the window to the point where a scan can start. Each number goes through the input
    // box, and the types are ticked by their position in the list, where 0 is JPG and 2 is GIF.
    frmTopluUyeFoto& open(const QStringList& numbers, const QList<int>& types)
    {
        auto& w = form<frmTopluUyeFoto>();
        w.show();
        for (const QString& n : numbers) {
            w.txtKey->setText(n);
            w.btnEkle->click();
        }
        // The answer has to be queued before the click, because the click opens the file dialog
        // and returns only after it is closed.
        dialogs.expectFile(folder());
        w.btnGozat->click();
        for (int t : types) w.lstDosyaTur->item(t)->setCheckState(Qt::Checked);
        return w;
    }
    QTemporaryDir m_pics;
};

TEST_F(frmTopluUyeFotoTest, ScanStoresExactlyTheGoodPicturesAndGivesReasons)
{
    const qint64 good = member("122", "5-A"), gif = member("7", "5-A"), upper = member("8", "5-A");
    const qint64 corrupt = member("9", "5-A"), text = member("10", "5-A"), escape = member("../x", "5-A");
    const qint64 none = member("11", "5-A"), sparse = member("12", "5-A");
    const QByteArray jpg = picture("JPG", Qt::red), gifBytes = gifPicture(), png = picture("PNG", Qt::green);
    file("122.jpg", jpg);
    // Member 122 has a file of each type; with both types ticked the JPG is the one taken.
    file("122.gif", gifBytes);
    file("7.gif", gifBytes);
    file("8.JPG", png); // other letter case; content decides the format
    // The first 20 bytes of a real JPEG: the start looks right, but the picture cannot be decoded.
    file("9.jpg", jpg.left(20));
    file("10.jpg", "not a picture at all");
    file("../x.jpg", jpg); // beside the chosen folder: what the number "../x" would reach
    // Member 11 must not get this file. The name has to equal the number as text, and leading
    // zeros make it a different name.
    file("0011.jpg", jpg);
    {
        // A scan header stretched with a hole to 20 GB: it takes no disk, and read through
        // it would be one endless scan of zeros.
        QFile f(file("12.jpg", QByteArray::fromHex("FFD8FFDA0008010100003F00")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // 20 shifted left by 30 bits is 20 GB, the size named in the reason below. The qint64 cast
        // is needed because the result does not fit in 32 bits.
        ASSERT_EQ(::ftruncate(f.handle(), qint64(20) << 30), 0);
    }

    auto& w = open({"122", "7", "8", "9", "10", "../x", "11", "12"}, {0, 2}); // JPG and GIF
    {
        test::Watchdog guard("a scan over a 20 GB picture file", 30);
        w.fototara();
    }
    QStringList cells;
    for (int r = 0; r < w.dataRows(); ++r) cells << QFileInfo(w.photoCell(r)).fileName();
    EXPECT_EQ(cells.mid(0, 3), (QStringList{"122.jpg", "7.gif", "8.JPG"}));
    // A file that was found but cannot be used is named together with the reason. A bare
    // "Bulunamadı" in rows 5 and 6 means that no matching file lies in the folder, so the one
    // above it was not reached.
    EXPECT_EQ(w.photoCell(3), "Bulunamadı: 9.jpg resim olarak okunamadı");
    EXPECT_EQ(w.photoCell(4), "Bulunamadı: 10.jpg resim olarak okunamadı");
    EXPECT_EQ(w.photoCell(5), "Bulunamadı");
    EXPECT_EQ(w.photoCell(6), "Bulunamadı");
    EXPECT_EQ(w.photoCell(7), "Bulunamadı: 12.jpg bir fotoğraf için çok büyük bir dosya (20 GB); en çok 50 MB'lık bir "
                              "resim dosyası alınabilir");

    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    QTest::keyClick(w.liste, Qt::Key_F2);
    EXPECT_TRUE(dialogs.lastMessage().text.endsWith("3 adet fotoğraf kaydedildi"));
    // Each is stored as a JPEG, whatever its own format.
    for (qint64 id : {good, gif, upper}) EXPECT_TRUE(stored(id).startsWith("\xFF\xD8")) << id;
    // JPEG is lossy, so the colour may be off by up to 8. A pixel from the middle of the 8×8
    // picture is read.
    EXPECT_NEAR(QColor(PhotoStore::read(good).pixel(4, 4)).red(), 255, 8);
    EXPECT_EQ(PhotoStore::read(gif).size(), QSize(1, 1));
    EXPECT_NEAR(QColor(PhotoStore::read(upper).pixel(4, 4)).green(), 255, 8);
    // The members whose scan failed get no file at all, not even an empty one.
    for (qint64 id : {corrupt, text, escape, none, sparse}) EXPECT_FALSE(QFile::exists(memberPhotoPath(id))) << id;

    // With GIF alone, 122 takes its GIF.
    w.lstDosyaTur->item(0)->setCheckState(Qt::Unchecked);
    // A second scan replaces the earlier results and follows the types ticked now.
    w.fototara();
    EXPECT_EQ(QFileInfo(w.photoCell(0)).fileName(), "122.gif");
}

TEST_F(frmTopluUyeFotoTest, AFailureBeforeTheLastPhotoIsStagedChangesNoPhoto)
{
    const qint64 a = member("1", "5-A"), b = member("2", "5-A"), c = member("3", "5-A");
    const QByteArray old = picture("PNG", Qt::black), fresh = picture("JPG", Qt::white);
    // Only the first member has a photo already, so the test sees both cases: an old file that
    // must survive and new files that must not appear.
    storeOld(a, old);
    for (const char* n : {"1.jpg", "2.jpg", "3.jpg"}) file(n, fresh);
    auto& w = open({"1", "2", "3"}, {0});
    w.fototara();
    int stages = 0;
    // Stands in for the staging step. The first two pictures are really staged and the third
    // reports a full disk, so there is staged work to clean up.
    w.photoStager = [&stages](FileChanges& changes, const PhotoCopy& copy, QString* error) {
        if (++stages == 3) {
            if (error) *error = "disk full";
            return false;
        }
        return stageMemberPhoto(changes, copy, error);
    };
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    w.duzelt();
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith("Hata Kodu:UyeFotoIMG001"));
    EXPECT_EQ(stored(a), old);
    EXPECT_FALSE(QFile::exists(memberPhotoPath(b)));
    EXPECT_FALSE(QFile::exists(memberPhotoPath(c)));
    // Names that begin with a dot are hidden files, which entryList leaves out unless QDir::Hidden
    // is given. None may remain after the failure.
    EXPECT_EQ(QDir(Paths::fotoDir()).entryList({".*"}, QDir::Files | QDir::Hidden), QStringList()) << "staged files left";
}

// Between the scan and the apply another login swaps a found picture for a pipe, a
// socket or a link to a pipe: the apply never waits on it, names the file, and no
// member's photo changes.
TEST_F(frmTopluUyeFotoTest, APictureSwappedForAPipeAfterTheScanIsRefusedByName)
{
    const qint64 a = member("1", "5-A"), b = member("2", "5-A");
    const QByteArray old = picture("PNG", Qt::black);
    storeOld(a, old);
    for (test::SpecialFile kind : {test::SpecialFile::Pipe, test::SpecialFile::Socket, test::SpecialFile::LinkToPipe}) {
        SCOPED_TRACE(test::specialFileName(kind));
        // Both pictures are written anew in each round, since the swap below destroys one of them.
        // The scan has to see a good file first, or the row would never reach the apply.
        const QString swapped = file("2.jpg", picture("JPG", Qt::white));
        file("1.jpg", picture("JPG", Qt::white));
        auto& w = open({"1", "2"}, {0});
        w.fototara();
        ASSERT_EQ(QFileInfo(w.photoCell(1)).fileName(), "2.jpg");
        // The name must be free before a pipe, socket or link can be made there.
        ASSERT_TRUE(QFile::remove(swapped));
        ASSERT_TRUE(test::makeSpecialFile(kind, swapped));
        dialogs.expectMessage(MsgResult::Yes);
        dialogs.expectMessage(MsgResult::Ok);
        {
            // Opening a pipe for reading blocks until someone opens it for writing, and no one
            // does here. Without the watchdog a mistake would hang the test run instead of failing
            // it.
            test::Watchdog guard(std::string("applying with ") + test::specialFileName(kind) + " in place of a picture");
            w.duzelt();
        }
        EXPECT_TRUE(dialogs.lastMessage().text.contains(swapped)) << dialogs.lastMessage().text.toStdString();
        // Picture 1 is good, yet it must not be stored either: one refused file stops the whole
        // apply.
        EXPECT_EQ(stored(a), old);
        EXPECT_FALSE(QFile::exists(memberPhotoPath(b)));
        w.close();
        QFile::remove(swapped);
        QFile::remove(swapped + ".boru");
    }
}

TEST_F(frmTopluUyeFotoTest, ChecksHandChoiceAndUntickedRows)
{
    member("1", "5-A");
    member("2", "5-A");
    auto& w = form<frmTopluUyeFoto>();
    w.show();
    // Without a folder the scan (F6) is refused, and without rows so is F10; each shows one
    // message and asks nothing.
    dialogs.expectMessage(MsgResult::Ok);
    QTest::keyClick(w.liste, Qt::Key_F6);
    EXPECT_EQ(dialogs.lastMessage().text, "Lütfen resimlerin bulunduğu klasörü seçiniz");
    dialogs.expectMessage(MsgResult::Ok);
    QTest::keyClick(w.liste, Qt::Key_F10);
    EXPECT_EQ(dialogs.lastMessage().text, "Lütfen kayıt ekleyiniz");

    file("1.jpg", picture("JPG", Qt::red));
    file("2.jpg", picture("JPG", Qt::red));
    auto& v = open({"1", "2"}, {0});
    // The tick is removed before the scan, because the scan fills ticked rows only.
    v.setTicked(1, false);
    v.fototara();
    EXPECT_TRUE(v.photoCell(0).endsWith("1.jpg"));
    EXPECT_EQ(v.photoCell(1), ""); // not ticked: not scanned

    // A file of the program's own photo folder is refused; one that is no picture is ignored.
    storeOld(99, picture("JPG", Qt::red));
    // The hand choice goes to the current row, here the second one.
    v.liste->setCurrentCell(1, 1);
    dialogs.expectFile(memberPhotoPath(99));
    dialogs.expectMessage(MsgResult::Ok);
    v.btnDegistir->click();
    EXPECT_EQ(dialogs.lastMessage().text, "Bu klasöre erişim izniniz yok.");
    // No message is queued for this file: the choice is dropped silently and the cell stays empty.
    dialogs.expectFile(file("n.jpg", "text"));
    v.btnDegistir->click();
    EXPECT_EQ(v.photoCell(1), "");
    dialogs.expectFile(QDir(folder()).filePath("2.jpg"));
    v.btnDegistir->click();
    EXPECT_EQ(v.photoCell(1), QDir(folder()).filePath("2.jpg"));
    // A picture chosen by hand does not tick the row.
    EXPECT_FALSE(v.isTicked(1));
}

} // namespace
