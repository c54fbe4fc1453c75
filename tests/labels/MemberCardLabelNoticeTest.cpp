#include <QLineEdit>
#include <QTableView>
#include "shared/ResultModel.h"
#include "labels/LabelFixture.h"
#include "main/frmAra.h"

using namespace vk;
using namespace vk::test;

namespace {

// A book whose labels, printed before, are read as a member's card now is named when it is
// added to the label list, with what the librarian can do about it; any other book is added
// without a word.
class MemberCardLabelNotice : public LabelTest {
protected:
    void TearDown() override
    {
        frmAra::setModalRunner(nullptr);
        LabelTest::TearDown();
    }
};

TEST_F(MemberCardLabelNotice, TheBookIsNamedWhenItIsAdded)
{
    // Its number is itself a code of the members' range; the other is the form that code was
    // stored in under the reader option ("0" and its first twelve digits).
    const qint64 range = addBook(QStringLiteral("2000000000015"), QStringLiteral("Kürk Mantolu Madonna"));
    addBook(QStringLiteral("0200000000001"), QStringLiteral("Saatleri Ayarlama Enstitüsü"));
    addBook(QStringLiteral("0000000000101"), QStringLiteral("Çalıkuşu"));
    frmBarkodYap& w = books();
    w.showReadyToScan();
    auto expectNamed = [this](const QString& line) {
        ASSERT_EQ(dialogs.messages().size(), 1u);
        const QString text = dialogs.lastMessage().text;
        EXPECT_TRUE(text.startsWith(line)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("bir üye kartı olarak okunur"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Kitap Kayıt bölümünde kitaba yeni bir numara verip etiketini yeniden basınız")))
            << text.toStdString();
    };

    // Picked in the finder (F3).
    frmAra::setModalRunner([range](frmAra& f) {
        for (int r = 0; r < f.listCount(); ++r)
            if (f.adoAra->value(r, QStringLiteral("id")).toLongLong() == range) f.gridListe->setCurrentIndex(f.adoAra->index(r, 0));
        f.btnTamam_Click();
    });
    dialogs.expectMessage(MsgResult::Ok);
    w.Form_KeyDown(Qt::Key_F3, Qt::NoModifier);
    EXPECT_EQ(w.workList->rows(), 1);
    expectNamed(QStringLiteral("\"2000000000015\" numaralı \"Kürk Mantolu Madonna\" kitabının numarasının barkodu"));

    // Its number read into the box.
    dialogs.clear();
    dialogs.expectMessage(MsgResult::Ok);
    sendKeys(w, QStringLiteral("0200000000001\n"));
    EXPECT_EQ(w.workList->rows(), 2);
    expectNamed(QStringLiteral("\"0200000000001\" numaralı \"Saatleri Ayarlama Enstitüsü\" kitabının"));

    // Any other book: added without a word.
    dialogs.clear();
    sendKeys(w, QStringLiteral("0000000000101\n"));
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.lastMessage().text.toStdString();
    EXPECT_EQ(w.workList->rows(), 3);
}

} // namespace
