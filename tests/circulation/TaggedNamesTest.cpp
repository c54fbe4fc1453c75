#include <QLabel>
#include "DeskFixture.h"
#include "circulation/frmTahsilat.h"
#include "circulation/frmkasa.h"
#include "shared/Session.h"

namespace vk::test {
namespace {

// Names typed with markup in them show as typed, never as markup: a first name
// "<s>Ali</s>" is not struck through, a white font or a picture is not drawn.
class TaggedNamesTest : public DeskTest {
protected:
    // The label draws exactly its text: as wide as the same text drawn as plain text.
    static void expectShownAsTyped(const QLabel* label, const QString& typed)
    {
        EXPECT_EQ(label->text(), typed);
        QLabel plain;
        plain.setFont(label->font());
        plain.setTextFormat(Qt::PlainText);
        plain.setText(typed);
        EXPECT_EQ(label->sizeHint().width(), plain.sizeHint().width()) << typed.toStdString();
    }
};

TEST_F(TaggedNamesTest, NamesAndLibrarianLabelsShowTheirTagsAsTyped)
{
    const QString ad = QStringLiteral("<s>Ali</s>"), soyadi = QStringLiteral("<font color=white>Kaya</font>"),
                  sinif = QStringLiteral("<b>5-A</b>");
    sql(QStringLiteral("UPDATE uye SET ad = ?, soyadi = ?, sinif = ? WHERE id = ?"), {ad, soyadi, sinif, ali});
    currentUserFullName = QStringLiteral("<img src=x.png>Ayşe");
    currentUserLabel = QStringLiteral("<i>Ayşe</i> (ayse)");
    permissions[4] = true;

    frmTahsilat& collection = form<frmTahsilat>();
    collection.Form_Load();
    collection.kno = ali;
    collection.kayityukle();
    expectShownAsTyped(collection.lblAdi, ad);
    expectShownAsTyped(collection.lblSoyadi, soyadi);
    expectShownAsTyped(collection.lblSinif, sinif);
    expectShownAsTyped(collection.lblTahsildar, currentUserFullName);

    expectShownAsTyped(desk().lblUser, currentUserLabel);
    frmkasa& cash = form<frmkasa>();
    cash.Form_Load();
    expectShownAsTyped(cash.lblUser, currentUserLabel);
}

} // namespace
} // namespace vk::test
