#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include "BackupFixture.h"
#include "backup/Archive.h"
#include "bulk/frmTopluUyeFoto.h"
#include "members/PhotoStore.h"
#include "members/frmUye.h"
#include "shared/Session.h"
#include "support/PictureFiles.h"

namespace vk::test {
namespace {

// Photos as large on the disk as the largest file a backup archive holds for one
// file, a little under it and a little over it, taken in through the member window
// and through the bulk import, then backed up and restored.
class PhotoIntakeRoundTripTest : public BackupFixture {
protected:
    void SetUp() override
    {
        BackupFixture::SetUp();
        isAdmin = true;
        currentUserId = 4;
        currentUserLabel = QStringLiteral("Ayşe Kaya (ayse)");
        setModalRunner([](QDialog& d) { ADD_FAILURE() << "unexpected modal window " << d.objectName().toStdString(); });
        pics = QDir(root()).filePath(QStringLiteral("kamera"));
        QDir().mkpath(pics);
    }
    void TearDown() override
    {
        setModalRunner({});
        windowServices().reset();
        BackupFixture::TearDown();
    }

    static qint64 limit() { return ArchiveLimits{}.smallFileBytes; }
    // A camera's JPEG of exactly `size` bytes: noise at the highest quality.
    static QByteArray cameraJpeg(qint64 size)
    {
        static const QByteArray shot = pictures::encoded(pictures::noise({2400, 1800}), "jpeg", 100);
        EXPECT_LT(shot.size(), size - 4);
        return pictures::paddedJpeg(shot, size);
    }
    // An uncompressed A4-wide TIFF scan with as many lines as keep it just under
    // `size`, or one line more.
    static QByteArray tiffScan(qint64 size, bool over)
    {
        const auto tiff = [](int lines) {
            return pictures::encoded(pictures::filled({2480, lines}, Qt::lightGray), "tiff", -1, 0);
        };
        const qint64 ten = tiff(10).size(), perLine = (tiff(20).size() - ten) / 10;
        const int lines = int((size - (ten - 10 * perLine)) / perLine) + (over ? 1 : 0);
        return tiff(lines);
    }
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(pics).filePath(name);
        EXPECT_TRUE(pictures::writeFile(path, bytes)) << name.toStdString();
        return path;
    }
    qint64 memberNumbered(const QString& numara)
    {
        return scalar(QStringLiteral("SELECT id FROM uye WHERE numara = ?"), {numara}).toLongLong();
    }
    // The librarian enters a new member and chooses `path` with "Dosyadan Resim Bul" (Ctrl+D);
    // `refused`: the choice is answered by a message box.
    void enterWithPhoto(const QString& numara, const QString& path, bool refused = false)
    {
        frmUye& w = form<frmUye>();
        if (!w.isLoadedForm()) w.Form_Load();
        w.Form_KeyDown(Qt::Key_F3, Qt::NoModifier);
        w.txtAdi->setText(QStringLiteral("Foto"));
        w.txtSoyadi->setText(QStringLiteral("Deneme"));
        w.cmbSinif->setEditText(QStringLiteral("5-A"));
        w.txtNumara->setText(numara);
        w.cmbCins->setCurrentIndex(0);
        dialogs.expectFile(path);
        if (refused) dialogs.expectMessage(MsgResult::Ok);
        w.Form_KeyDown(Qt::Key_D, Qt::ControlModifier);
        w.Form_KeyDown(Qt::Key_F10, Qt::NoModifier);
    }

    QString pics;
};

TEST_F(PhotoIntakeRoundTripTest, PhotosOfAnySizeAreTakenInSmallAndComeBackWholeFromABackup)
{
    const QString tooLarge = QStringLiteral(
        " çok büyük bir resim (20000 × 20000 nokta); en çok 64 milyon noktalık bir resim alınabilir");
    struct Source { const char* name; QByteArray bytes; };
    const Source sources[] = {
        {"alti.jpg", cameraJpeg(limit() - 1024)},  {"ustu.jpg", cameraJpeg(limit() + 1024)},
        {"alti.tif", tiffScan(limit(), false)},    {"ustu.tif", tiffScan(limit(), true)},
    };
    ASSERT_LT(sources[2].bytes.size(), limit());
    ASSERT_GT(sources[3].bytes.size(), limit());

    // Through the member window: each as a new member's photo.
    int n = 200;
    for (const Source& s : sources) enterWithPhoto(QString::number(++n), file(QString::fromUtf8(s.name), s.bytes));
    // A picture that cannot be read at its size is refused with its reason.
    enterWithPhoto(QStringLiteral("205"), file(QStringLiteral("tarama.png"), pictures::pngClaiming(20000, 20000)), true);
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("tarama.png") + tooLarge);
    EXPECT_EQ(dialogs.messages().size(), 1u);

    // Through the bulk import: files named after member numbers 301 to 305.
    const char* extensions[] = {".jpg", ".jpg", ".tif", ".tif"};
    for (int i = 0; i < 4; ++i) {
        insert(QStringLiteral("INSERT INTO uye (numara, ad, soyadi, sinif) VALUES (?, 'Toplu', 'Deneme', '6-B')"),
               {QString::number(301 + i)});
        file(QString::number(301 + i) + QString::fromLatin1(extensions[i]), sources[i].bytes);
    }
    insert(QStringLiteral("INSERT INTO uye (numara, ad, soyadi, sinif) VALUES ('305', 'Toplu', 'Deneme', '6-B')"));
    file(QStringLiteral("305.jpg"), pictures::pngClaiming(20000, 20000));
    frmTopluUyeFoto& bulk = form<frmTopluUyeFoto>();
    bulk.show();
    for (int i = 301; i <= 305; ++i) {
        bulk.txtKey->setText(QString::number(i));
        bulk.btnEkle->click();
    }
    dialogs.expectFile(pics);
    bulk.btnGozat->click();
    bulk.lstDosyaTur->item(0)->setCheckState(Qt::Checked); // JPG
    bulk.lstDosyaTur->item(4)->setCheckState(Qt::Checked); // TIF
    bulk.fototara();
    EXPECT_EQ(bulk.photoCell(4), QStringLiteral("Bulunamadı: 305.jpg") + tooLarge);
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    bulk.duzelt();
    EXPECT_TRUE(dialogs.lastMessage().text.endsWith(QStringLiteral("4 adet fotoğraf kaydedildi")))
        << dialogs.lastMessage().text.toStdString();

    // Every photo taken in is a small JPEG of the photo size; the refused ones have none.
    QMap<qint64, QByteArray> stored;
    for (const char* numara : {"201", "202", "203", "204", "301", "302", "303", "304"}) {
        SCOPED_TRACE(numara);
        const qint64 id = memberNumbered(QString::fromLatin1(numara));
        const QByteArray bytes = readFile(photo(int(id)));
        EXPECT_TRUE(bytes.startsWith("\xFF\xD8"));
        EXPECT_LT(bytes.size(), limit() / 8);
        const QSize size = PhotoStore::read(id).size();
        EXPECT_EQ(std::max(size.width(), size.height()), PhotoStore::photoBounds);
        stored.insert(id, bytes);
    }
    for (const char* numara : {"205", "305"}) EXPECT_FALSE(QFile::exists(photo(int(memberNumbered(QString::fromLatin1(numara))))));

    // Backed up and restored with the real engine, every photo comes back whole.
    backUp();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) QFile::remove(photo(int(it.key())));
    closeAppDb();
    const RestoreOutcome r = BackupEngine::restoreBackup(backupDir, QStringLiteral("Yedek.zip"));
    ASSERT_TRUE(r.restored) << r.message.toStdString();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) EXPECT_EQ(readFile(photo(int(it.key()))), it.value()) << it.key();
}

} // namespace
} // namespace vk::test
