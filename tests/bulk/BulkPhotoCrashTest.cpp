#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include "BulkFixture.h"
#include "bulk/BulkPhotos.h"
#include "members/PhotoStore.h"
#include "platform/FileChanges.h"
#include "platform/Paths.h"
#include "shared/Numbers.h"
#include "support/KillLoop.h"

using namespace vk;

namespace {

// Two sets of source pictures, "A" in red and "B" in blue: a mix of the two sets
// among the stored photos shows in their colours.
class BulkPhotoCrashTest : public test::BulkFixture {
protected:
    void SetUp() override
    {
        BulkFixture::SetUp();
        ASSERT_TRUE(m_sources.isValid());
        for (int i = 0; i < 8; ++i) {
            const qint64 id = member(QString::number(100 + i), QStringLiteral("5-A"));
            for (const char* set : {"A", "B"}) {
                const QString path = m_sources.filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(set)).arg(i));
                // One photo is large, so that a kill also lands inside its scaling.
                QImage img(i == 3 ? QSize(2400, 1800) : QSize(64, 48), QImage::Format_RGB32);
                img.fill(set[0] == 'A' ? Qt::red : Qt::blue);
                ASSERT_TRUE(img.save(path, "PNG"));
                m_copies[set[0] == 'A' ? 0 : 1].append({id, path});
            }
        }
    }
    // The set of every stored photo: one set for all, or "-" when there are none yet.
    QString storedSet(int round)
    {
        QString set;
        for (const PhotoCopy& c : m_copies[0]) {
            const QImage photo = PhotoStore::read(c.memberId);
            const QString one = photo.isNull() ? QStringLiteral("-")
                                : QColor(photo.pixel(0, 0)).red() > 128 ? QStringLiteral("A")
                                                                        : QStringLiteral("B");
            if (&c == &m_copies[0].front()) set = one;
            EXPECT_EQ(one, set) << "round " << round << ": member " << c.memberId << " has a photo of another set";
        }
        return set;
    }
    QTemporaryDir m_sources;
    QList<PhotoCopy> m_copies[2];
};

// A process applying the two sets in turn is killed at random moments: every start
// after it finds all the photos of one set, never a mix, and no staged file.
TEST_F(BulkPhotoCrashTest, KilledDuringAnApplyAllPhotosAreOldOrAllNew)
{
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(storeMemberPhotos(m_copies[0]).ok);
    // Kills spread over about three applies.
    const int maxWaitMs = std::max(30, int(timer.elapsed()) * 3);
    closeAppDb();
    QSet<QString> seen;
    const int kills = test::killLoop(
        32, maxWaitMs,
        [this](const std::function<void()>& ready) {
            if (!openAppDb()) ::_exit(3);
            ready();
            for (int n = 1;; ++n) storeMemberPhotos(m_copies[n % 2]);
        },
        [&](int round) {
            ASSERT_TRUE(openAppDb());
            FileChanges::finishInterruptedChanges(*appDb());
            seen.insert(storedSet(round));
            const QStringList staged = QDir(Paths::fotoDir()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
            EXPECT_TRUE(staged.isEmpty()) << "round " << round << ": " << staged.join(',').toStdString();
            closeAppDb();
        });
    ASSERT_TRUE(openAppDb());
    EXPECT_GE(kills, 30);
    EXPECT_TRUE(seen.contains("B")) << "no apply ever finished";
}

} // namespace
