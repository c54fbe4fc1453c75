#include "members/PhotoStore.h"
#include "platform/Paths.h"
#include "shared/Numbers.h"
#include "support/LibraryTest.h"
#include "support/PictureFiles.h"
#include "support/Watchdog.h"
#include "backup/Archive.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <unistd.h>

namespace vk::test {
namespace {

class PhotoStoreTest : public LibraryTest {
protected:
    static QImage picture(QColor colour)
    {
        QImage img(60, 80, QImage::Format_RGB32);
        img.fill(colour);
        return img;
    }
    static QByteArray fileBytes(qint64 id)
    {
        QFile f(memberPhotoPath(id));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(PhotoStoreTest, WritesAJpegOwnerOnlyAndReadsItBack)
{
    QDir(Paths::fotoDir()).removeRecursively(); // an installation without the photo folder
    ASSERT_TRUE(PhotoStore::write(7, picture(Qt::red)));
    const QFileInfo info(memberPhotoPath(7));
    ASSERT_TRUE(info.exists());
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_TRUE(fileBytes(7).startsWith("\xFF\xD8")); // JPEG
    const QImage back = PhotoStore::read(7);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), QSize(60, 80));
    EXPECT_NEAR(QColor(back.pixel(30, 40)).red(), 255, 8);
    EXPECT_TRUE(PhotoStore::read(8).isNull());
}

TEST_F(PhotoStoreTest, QualityOutsideTheRangeIsClamped)
{
    EXPECT_EQ(PhotoStore::clampQuality(0), 1);
    EXPECT_EQ(PhotoStore::clampQuality(-5), 1);
    EXPECT_EQ(PhotoStore::clampQuality(130), 100);
    EXPECT_EQ(PhotoStore::clampQuality(55), 55);

    QImage noisy(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) noisy.setPixel(x, y, qRgb((x * 37) % 256, (y * 91) % 256, (x * y) % 256));
    ASSERT_TRUE(PhotoStore::write(1, noisy, 100));
    const QByteArray at100 = fileBytes(1);
    ASSERT_TRUE(PhotoStore::write(1, noisy, 130));
    EXPECT_EQ(fileBytes(1), at100);
    ASSERT_TRUE(PhotoStore::write(1, noisy, 1));
    const QByteArray at1 = fileBytes(1);
    ASSERT_TRUE(PhotoStore::write(1, noisy, 0));
    EXPECT_EQ(fileBytes(1), at1);
    EXPECT_LT(at1.size(), at100.size());
}

// Every picture comes in through one reading: bounded, scaled down to the photo
// size with its aspect kept, or refused with a reason that names the file.
TEST_F(PhotoStoreTest, PicturesAreTakenInScaledOrRefusedWithTheirReason)
{
    using namespace pictures;
    const QString dir = root() + QStringLiteral("/resimler/");
    QDir().mkpath(dir);
    QImage clear = filled({60, 80}, Qt::transparent, QImage::Format_ARGB32);
    clear.setPixel(0, 0, qRgb(255, 0, 0));
    // A progressive JPEG whose header claims 6000 × 6000 pixels.
    QByteArray progressive = encoded(filled({64, 64}, Qt::gray), "jpeg", 90, -1, true);
    const qsizetype sof = progressive.indexOf("\xFF\xC2");
    ASSERT_GT(sof, 0);
    for (int at : {5, 7}) progressive[sof + at] = char(6000 >> 8), progressive[sof + at + 1] = char(6000 & 0xff);

    // A progressive JPEG as an encoder writes it (a few scans), and the same picture
    // with its last scan repeated 3000 times: each scan is another pass of the decoder.
    const QByteArray fewScans = encoded(noise({64, 64}), "jpeg", 90, -1, true);
    const qsizetype lastScan = fewScans.lastIndexOf("\xFF\xDA"), end = fewScans.lastIndexOf("\xFF\xD9");
    ASSERT_GT(lastScan, 0);
    const QByteArray manyScans = fewScans.left(end) + fewScans.mid(lastScan, end - lastScan).repeated(3000) + "\xFF\xD9";

    // A JPEG whose first scan starts at once, stretched with a hole to 20 GB: a sparse file
    // that takes no disk and would be read as one endless scan of zeros.
    const QByteArray scanHead = QByteArray::fromHex("FFD8FFDA0008010100003F00");
    struct Case {
        const char* name;
        QByteArray bytes; // none: the file is missing
        QSize size;       // taken in at this size, or refused with `reason`
        const char* reason;
        qint64 stretchedTo; // > 0: the file is extended to this size with a hole
    } cases[] = {
        {"seffaf.png", encoded(clear, "png"), {60, 80}, "", 0},
        {"yatay.jpg", encoded(filled({3000, 2000}, Qt::blue), "jpeg"), {800, 533}, "", 0},
        {"dikey.tif", encoded(filled({1000, 3000}, Qt::green), "tiff"), {266, 800}, "", 0},
        {"kare.bmp", encoded(filled({800, 800}, Qt::red), "bmp"), {800, 800}, "", 0},
        {"metin.jpg", "bu bir resim değil", {}, "metin.jpg resim olarak okunamadı", 0},
        {"yarim.jpg", encoded(filled({40, 40}, Qt::red), "jpeg").left(20), {}, "yarim.jpg resim olarak okunamadı", 0},
        {"yok.jpg", QByteArray(), {}, "yok.jpg açılamadı", 0},
        {"dev.png", pngClaiming(20000, 20000), {},
         "dev.png çok büyük bir resim (20000 × 20000 nokta); en çok 64 milyon noktalık bir resim alınabilir", 0},
        {"taramali.jpg", fewScans, {64, 64}, "", 0},
        {"tekrar.jpg", manyScans, {},
         "tekrar.jpg resim olarak okunamadı: 100'den fazla tarama içeriyor (hiçbir fotoğraf makinesi ya da resim "
         "programı bu kadar çok tarama yazmaz)", 0},
        {"ilerlemeli.jpg", progressive, {},
         "ilerlemeli.jpg çok büyük bir resim (6000 × 6000 nokta); en çok 32 milyon noktalık bir resim alınabilir", 0},
        {"seyrek.jpg", scanHead, {},
         "seyrek.jpg bir fotoğraf için çok büyük bir dosya (20 GB); en çok 50 MB'lık bir resim dosyası alınabilir",
         qint64(20) << 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir + QString::fromUtf8(c.name);
        if (!c.bytes.isEmpty()) { ASSERT_TRUE(writeFile(path, c.bytes)); }
        if (c.stretchedTo > 0) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_EQ(::ftruncate(f.handle(), c.stretchedTo), 0);
        }
        // Refused at once, by what the opened file says of its size, never read through.
        Watchdog guard(std::string("reading ") + c.name, 30);
        const PhotoIntake in = PhotoStore::readPicture(path);
        EXPECT_EQ(in.ok() ? in.image.size() : QSize(), c.size);
        EXPECT_EQ(in.error, QString::fromUtf8(c.reason));
    }

    // What was see-through is stored white: a JPEG has no transparency.
    ASSERT_TRUE(PhotoStore::write(3, PhotoStore::readPicture(dir + QStringLiteral("seffaf.png")).image));
    EXPECT_TRUE(fileBytes(3).startsWith("\xFF\xD8"));
    const QImage stored = PhotoStore::read(3);
    EXPECT_GT(QColor(stored.pixel(30, 40)).lightness(), 245);
    EXPECT_FALSE(PhotoStore::write(3, QImage()));
}

// A phone keeps a photo as its sensor lay and notes the turn in EXIF: the photo comes
// in, and is stored, upright.
TEST_F(PhotoStoreTest, APhotoIsTurnedUprightAsItsExifOrientationSays)
{
    // Stored landscape, red on the left; orientation 6: turn a quarter clockwise to show.
    QImage sideways(40, 20, QImage::Format_RGB32);
    sideways.fill(Qt::blue);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) sideways.setPixel(x, y, qRgb(255, 0, 0));
    const QByteArray jpeg = pictures::encoded(sideways, "jpeg", 95);
    const QByteArray exif("\xFF\xE1\x00\x22"                         // APP1, 34 bytes
                          "Exif\x00\x00"                                // its name
                          "MM\x00\x2A\x00\x00\x00\x08"                   // big-endian TIFF head, IFD at 8
                          "\x00\x01"                                    // one entry:
                          "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00" // Orientation, SHORT, 6
                          "\x00\x00\x00\x00",                           // no next IFD
                          36);
    const QString path = root() + QStringLiteral("/telefon.jpg");
    ASSERT_TRUE(pictures::writeFile(path, jpeg.left(2) + exif + jpeg.mid(2)));

    const PhotoIntake in = PhotoStore::readPicture(path);
    ASSERT_TRUE(in.ok()) << in.error.toStdString();
    EXPECT_EQ(in.image.size(), QSize(20, 40));
    EXPECT_GT(QColor(in.image.pixel(10, 5)).red(), 200);   // the left side is the top
    EXPECT_GT(QColor(in.image.pixel(10, 34)).blue(), 200);
    ASSERT_TRUE(PhotoStore::write(6, in.image));
    const QImage stored = PhotoStore::read(6);
    EXPECT_EQ(stored.size(), QSize(20, 40));
    EXPECT_GT(QColor(stored.pixel(10, 5)).red(), 200);
}

// A picture is decoded on a worker thread: read from the window thread, the window
// goes on with its events (a timer due now fires before the reading returns).
TEST_F(PhotoStoreTest, TheWindowThreadGoesOnWithItsEventsWhileAPictureIsRead)
{
    const QString path = root() + QStringLiteral("/buyuk.jpg");
    ASSERT_TRUE(pictures::writeFile(path, pictures::encoded(pictures::noise({2000, 1500}), "jpeg")));
    bool fired = false;
    QTimer::singleShot(0, [&fired] { fired = true; });
    const PhotoIntake in = PhotoStore::readPicture(path);
    EXPECT_TRUE(fired);
    EXPECT_EQ(in.image.size(), QSize(800, 600));
}

// The photo of the worst picture there is, noise at the highest quality, stays far
// below what a backup archive holds for one file.
TEST_F(PhotoStoreTest, AnyPhotoFileStaysFarBelowTheArchiveLimitForOneFile)
{
    ASSERT_TRUE(PhotoStore::write(4, pictures::noise({3000, 2250}), 130));
    EXPECT_EQ(PhotoStore::read(4).size(), QSize(800, 600));
    EXPECT_LT(fileBytes(4).size(), ArchiveLimits{}.smallFileBytes / 8);
}

TEST_F(PhotoStoreTest, RemoveDeletesAndAMissingFileIsNoError)
{
    ASSERT_TRUE(PhotoStore::write(5, picture(Qt::gray)));
    EXPECT_TRUE(PhotoStore::exists(5));
    EXPECT_TRUE(PhotoStore::remove(5));
    EXPECT_FALSE(PhotoStore::exists(5));
    EXPECT_TRUE(PhotoStore::remove(5));
}

} // namespace
} // namespace vk::test
