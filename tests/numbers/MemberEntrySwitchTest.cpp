// Member entry: switching its reader box over a number the rule refuses keeps it refused.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include "members/MembersFixture.h"
#include "shared/LiveSettings.h"
#include "shared/Numbers.h"

namespace vk::test {
namespace {

TEST_F(MembersTest, SwitchingTheReaderBoxOffAndOnNeverTurnsARefusedNumberIntoAnother)
{
    liveSettings().chkBarkodUye = true;
    startNew();
    w().show();
    QApplication::setActiveWindow(&w());
    // Twelve digits whose last is not the check digit of their code.
    const QString typed = QStringLiteral("000000001231");
    type(QStringLiteral("Ali"), QStringLiteral("Veli"), QStringLiteral("5-A"), typed);
    QTest::mouseClick(w().chkBarkodUye, Qt::LeftButton);
    ASSERT_FALSE(w().chkBarkodUye->isChecked());
    EXPECT_EQ(w().txtNumara->text(), typed);
    QTest::mouseClick(w().chkBarkodUye, Qt::LeftButton);
    ASSERT_TRUE(w().chkBarkodUye->isChecked());
    EXPECT_EQ(w().txtNumara->text(), typed);
    dialogs.expectMessage(MsgResult::Ok);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    EXPECT_EQ(dialogs.lastMessage().text, memberNumberToStore(typed, true).reason);
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QLatin1Char('"') + typed + QLatin1Char('"')));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM uye")).toInt(), 0);
}

} // namespace
} // namespace vk::test
