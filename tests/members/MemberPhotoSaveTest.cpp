#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <random>
#include "MembersFixture.h"
#include "members/MemberStore.h"
#include "platform/FileChanges.h"
#include "platform/Paths.h"
#include "shared/Db.h"
#include "shared/Numbers.h"
#include "support/KillLoop.h"
#include "support/SmallDisk.h"

namespace vk::test {
namespace {

// A picture that carries a version in its text, which its JPEG keeps: "v<n>" in the
// member's first name goes with the photo of version n, "x<n>" with no photo.
QImage photoOf(int version)
{
    QImage img(40, 50, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    img.setText(QStringLiteral("surum"), QString::number(version));
    return img;
}

int versionOf(const QByteArray& photo)
{
    QBuffer buffer;
    buffer.setData(photo);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    bool ok = false;
    const int version = reader.read().text(QStringLiteral("surum")).toInt(&ok);
    return ok ? version : -1;
}

MemberRecord newMember(int version)
{
    MemberRecord m;
    m.numara = QString::number(version);
    m.ad = QStringLiteral("v%1").arg(version);
    m.soyadi = QStringLiteral("Kaya");
    m.sinif = QStringLiteral("5-A");
    m.bitis = QDate(2026, 6, 30);
    m.aktif = true;
    return m;
}

MemberPhoto storeImage(int version)
{
    MemberPhoto p;
    p.action = MemberPhoto::StoreImage;
    p.image = photoOf(version);
    return p;
}

class PhotoSaveCrashTest : public MembersTest {
protected:
    // Every member's row and photo belong together; no staged file is left.
    void expectRowsAndPhotosTogether(int round)
    {
        const ResultSet rs = appDb()->query(QStringLiteral("select id, ad from uye order by id"));
        for (int i = 0; i < rs.count(); ++i) {
            const qint64 id = rs.at(i, 0).toLongLong();
            const QString ad = rs.at(i, 1).toString();
            QFile photo(memberPhotoPath(id));
            if (ad.startsWith(QLatin1Char('x'))) {
                EXPECT_FALSE(photo.exists()) << "round " << round << ": member " << id << " " << ad.toStdString();
            } else {
                ASSERT_TRUE(photo.open(QIODevice::ReadOnly))
                    << "round " << round << ": member " << id << " " << ad.toStdString() << " has no photo";
                EXPECT_EQ(QStringLiteral("v%1").arg(versionOf(photo.readAll())), ad)
                    << "round " << round << ": member " << id;
            }
        }
        const QStringList staged = QDir(Paths::fotoDir()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
        EXPECT_TRUE(staged.isEmpty()) << "round " << round << ": " << staged.join(',').toStdString();
    }
};

// A process saving members with photos is killed at random moments: every start
// after it finds each member with the photo of its row, for new members, changed
// photos and removed photos alike.
TEST_F(PhotoSaveCrashTest, KilledDuringSavesNoMemberIsLeftHalfSaved)
{
    for (int v = 1; v <= 4; ++v)
        ASSERT_EQ(MemberStore::save(newMember(v), false, storeImage(v)).status, MemberStore::Status::Saved);
    closeAppDb();

    const int rounds = 36;
    int saves = 0;
    const int kills = killLoop(
        rounds, 40,
        [](const std::function<void()>& ready) {
            if (!openAppDb()) ::_exit(3);
            std::mt19937 random(unsigned(::getpid()));
            ready();
            for (int v = 1000 * int(::getpid() % 100000);; ++v) {
                const ResultSet ids = appDb()->query(QStringLiteral("select id from uye"));
                const qint64 someone = ids.at(int(random() % unsigned(ids.count())), 0).toLongLong();
                switch (random() % 3) {
                case 0: MemberStore::save(newMember(v), false, storeImage(v)); break;
                case 1: {
                    MemberRecord m = *MemberStore::load(someone);
                    m.ad = QStringLiteral("v%1").arg(v);
                    MemberStore::save(m, false, storeImage(v));
                    break;
                }
                default: {
                    MemberRecord m = *MemberStore::load(someone);
                    m.ad = QStringLiteral("x%1").arg(v);
                    MemberPhoto none;
                    none.action = MemberPhoto::Remove;
                    MemberStore::save(m, false, none);
                }
                }
            }
        },
        [&](int round) {
            ASSERT_TRUE(openAppDb());
            FileChanges::finishInterruptedChanges(*appDb()); // what the start does
            saves = scalar(QStringLiteral("select count(*) from uye")).toInt();
            expectRowsAndPhotosTogether(round);
            closeAppDb();
        });
    ASSERT_TRUE(openAppDb());
    EXPECT_GE(kills, 30);
    EXPECT_GT(saves, 4) << "the saving process never got to save";
}

// The member window with the program folder on a small disk that the test fills.
using MemberFullDiskTest = OnSmallDisk<MembersTest>;

// On a full disk a new member with a photo is not saved at all: the librarian is
// told why and keeps what he typed; with room again the same save stores both.
TEST_F(MemberFullDiskTest, ANewMemberWithAPhotoOnAFullDiskIsSavedWholeOrNotAtAll)
{
    QDir().mkpath(root() + QStringLiteral("/pics"));
    const QString picture = root() + QStringLiteral("/pics/can.png");
    QFile f(picture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    photoOf(1).save(&png, "PNG");
    f.write(png.data() + QByteArray(6000, '\0'));
    f.close();
    startNew();
    type(QStringLiteral("Can"), QStringLiteral("Er"), QStringLiteral("5-A"), QStringLiteral("1"));
    dialogs.expectFile(picture);
    w().barFoto_ButtonClick(QStringLiteral("bul"));

    ASSERT_TRUE(disk->fill());
    dialogs.expectMessage(MsgResult::Ok);
    EXPECT_FALSE(w().kaydet());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const QString text = dialogs.lastMessage().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Hata Kodu:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("diskte yer kalmadı"))) << text.toStdString();
    disk->release();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from uye")).toInt(), 0);
    EXPECT_EQ(w().txtAdi->text(), QStringLiteral("Can"));
    EXPECT_TRUE(QDir(Paths::fotoDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    ASSERT_TRUE(w().kaydet());
    const qint64 id = scalar(QStringLiteral("select id from uye")).toLongLong();
    QFile stored(memberPhotoPath(id));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(versionOf(stored.readAll()), 1);
}

} // namespace
} // namespace vk::test
