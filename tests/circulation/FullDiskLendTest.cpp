#include <QPushButton>
#include "circulation/DeskFixture.h"
#include "support/SmallDisk.h"

namespace vk::test {
namespace {

// The loan desk with its database on a small disk of its own, which the test fills.
using FullDiskDeskTest = OnSmallDisk<DeskTest>;

TEST_F(FullDiskDeskTest, ALoanOnAFullDiskSaysTheDiskIsFullAndLendsNothing)
{
    frmOdunc& d = lookUp(QStringLiteral("1"), QStringLiteral("100"));
    ASSERT_TRUE(disk->fill());
    dialogs.expectMessage(MsgResult::Ok);
    d.btnOnayla_Click(0);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const QString text = dialogs.lastMessage().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Hata Kodu:Onay002"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("diskte yer kalmadı"))) << text.toStdString();
    disk->release();
    EXPECT_EQ(openLoans(ali), 0);

    // With room again the copy chosen again lends.
    EXPECT_FALSE(d.btnOnayla[0]->isEnabled());
    d.liste_Click(0);
    d.btnOnayla_Click(0);
    EXPECT_EQ(openLoans(ali), 1);
}

} // namespace
} // namespace vk::test
