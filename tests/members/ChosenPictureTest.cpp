#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "MembersFixture.h"
#include "members/PhotoStore.h"
#include "platform/Paths.h"
#include "shared/Numbers.h"
#include "support/PictureFiles.h"
#include "support/SpecialFiles.h"
#include "support/Watchdog.h"

namespace vk::test {
namespace {

// What another login can lay under a name the librarian then picks as a member's
// photo: the window never waits on it, refuses it naming the file, and the member's
// photo stays as it was.
TEST_F(MembersTest, APipeASocketOrALinkToAPipeChosenAsAPhotoIsRefusedByName)
{
    const qint64 id = addMember(QStringLiteral("1"));
    ASSERT_TRUE(PhotoStore::write(id, pictures::filled({40, 50}, Qt::blue)));
    QFile stored(memberPhotoPath(id));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray before = stored.readAll();
    edit(id);
    const QString tag = w().photoTag();

    const QString shared = root() + QStringLiteral("/ortak");
    QDir().mkpath(shared);
    for (SpecialFile kind : {SpecialFile::Pipe, SpecialFile::Socket, SpecialFile::LinkToPipe}) {
        SCOPED_TRACE(specialFileName(kind));
        const QString path = shared + QStringLiteral("/foto%1.jpg").arg(int(kind));
        ASSERT_TRUE(makeSpecialFile(kind, path));
        dialogs.expectFile(path);
        dialogs.expectMessage(MsgResult::Ok);
        {
            Watchdog guard(std::string("choosing ") + specialFileName(kind) + " as a photo");
            w().barFoto_ButtonClick(QStringLiteral("bul"));
        }
        EXPECT_TRUE(dialogs.lastMessage().text.contains(path)) << dialogs.lastMessage().text.toStdString();
        EXPECT_EQ(dialogs.lastMessage().icon, MsgIcon::Exclamation);
        EXPECT_EQ(w().photoTag(), tag);
    }
    ASSERT_TRUE(w().kaydet());
    stored.close();
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), before);
}

} // namespace
} // namespace vk::test
