#include "members/PhotoStore.h"
#include "platform/Paths.h"
#include "shared/Numbers.h"
#include "support/LibraryTest.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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

TEST_F(PhotoStoreTest, PictureBytesAreStoredAsTheyAreAndNonPicturesRefused)
{
    ASSERT_TRUE(PhotoStore::write(3, picture(Qt::blue)));

    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    picture(Qt::green).save(&buf, "PNG");
    ASSERT_TRUE(PhotoStore::writeBytes(3, png));
    EXPECT_EQ(fileBytes(3), png); // byte for byte under the .jpg name
    EXPECT_NEAR(QColor(PhotoStore::read(3).pixel(1, 1)).green(), 255, 8);

    EXPECT_FALSE(PhotoStore::writeBytes(3, QByteArray("this is no picture")));
    EXPECT_FALSE(PhotoStore::write(3, QImage()));
    EXPECT_EQ(fileBytes(3), png);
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
