/*
 * Drives the photo window and the advanced camera window against a generated camera whose pixel
 * colours give their own position, so the place and scale of a cut can be read from its colours.
 * The camera factory is set before a window opens; from there a frame becomes the still, the crop
 * frame cuts it, and the result reaches the member window and its stored file. Frame position,
 * step, quality and refresh rate go through the settings store, which some tests read or write
 * directly. Modal windows are played by a lambda that must be installed before the click that
 * opens them.
 */
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QSlider>
#include "FakePhotoSource.h"
#include "MembersFixture.h"
#include "members/PhotoStore.h"
#include "members/frmFoto.h"
#include "members/frmWebCam.h"
#include "platform/SettingsStore.h"
#include "shared/Numbers.h"
#include "shared/Stores.h"

namespace vk::test {
namespace {

class CameraTest : public MembersTest {
protected:
    void SetUp() override
    {
        MembersTest::SetUp();
        // A 210 × 210 camera matches the photo area the tests reckon with, so by default one frame
        // pixel is one photo area pixel and crops need no scaling.
        useCamera(QSize(210, 210));
    }
    void TearDown() override
    {
        // Dropped here so that the fake camera does not carry over into a test that wants the real
        // source.
        setPhotoSourceFactory({});
        MembersTest::TearDown();
    }
    void useCamera(QSize size, QStringList names = {QStringLiteral("Test Kamerası")})
    {
        // The names and size are captured by value, because the factory is called after this
        // function has returned.
        setPhotoSourceFactory([=] { return std::make_unique<FakePhotoSource>(names, size); });
    }
    frmFoto& foto() { return form<frmFoto>(); }
    static void typeInto(QLineEdit* box, const char* text)
    {
        box->setText(QString::fromLatin1(text));
        // QLineEdit emits textEdited for a user's typing but not for setText, so it is emitted by
        // hand to reach whatever the window does on typing.
        Q_EMIT box->textEdited(box->text());
    }
    void press(const char* key) { foto().toolYon_ButtonClick(QString::fromLatin1(key)); }
    qint32 stored(const char* name)
    {
        return regReadDword(RegRoot::CurrentUser, registryRoot + QStringLiteral("\\Settings\\Foto"), QString::fromLatin1(name));
    }
    static void expectRegion(const QImage& cut, int x0, int y0)
    {
        // Two opposite corners and one inner point catch a shifted or scaled cut. The cut must be
        // larger than 17 × 33. At 54, 47 the point 17, 33 must have red 71 and green 80.
        for (const QPoint p : {QPoint(0, 0), QPoint(cut.width() - 1, cut.height() - 1), QPoint(17, 33)})
            EXPECT_EQ(cut.pixel(p), qRgb((x0 + p.x()) % 256, (y0 + p.y()) % 256, 77)) << p.x() << "," << p.y();
    }
};

TEST_F(CameraTest, FirstOpeningCentresTheDefaultFrameAndStoresEveryValue)
{
    foto().Form_Load();
    // The leftover is 105 × 90; half of it rounded down is 52 and 45, and the expected corner lies
    // 2 further on each axis.
    EXPECT_EQ(foto().cropFrame(), QRect(54, 47, 105, 120));
    EXPECT_EQ(foto().txtYon->text(), QStringLiteral("10"));
    EXPECT_EQ(foto().Slider1->value(), 12);
    EXPECT_EQ(foto().Label14->text(), QStringLiteral("Fotoğraf Kalitesi(12)"));
    EXPECT_EQ(stored("En"), 105);
    EXPECT_EQ(stored("Boy"), 120);
    EXPECT_EQ(stored("Ust"), 47);
    EXPECT_EQ(stored("Sol"), 54);
    EXPECT_EQ(stored("Hareket"), 10);
    EXPECT_EQ(stored("Kalite"), 12);
    EXPECT_EQ(foto().cmbCamList->currentText(), QStringLiteral("Test Kamerası"));
    EXPECT_TRUE(foto().source()->isActive());
}

TEST_F(CameraTest, TheFrameKeepsInsideThePhotoAreaAndMovesByKeys)
{
    foto().Form_Load();
    // Narrowed first: at width 50 the left edge may go up to 210 − 50 − 5 = 155, so 150 is
    // accepted as typed.
    typeInto(foto().txtEn, "50");
    typeInto(foto().txtSol, "150");
    EXPECT_EQ(foto().cropFrame().x(), 150);
    typeInto(foto().txtEn, "100");
    EXPECT_EQ(foto().cropFrame().x(), 105); // 210 − 100 − 5
    EXPECT_EQ(foto().txtSol->text(), QStringLiteral("105"));

    typeInto(foto().txtUst, "3");
    // The step is 10, so from 3 the move would end at −7; it stops at the edge instead.
    press("ust");
    EXPECT_EQ(foto().cropFrame().y(), 0);

    foto().Form_KeyDown(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(foto().cropFrame().y(), 10);
    foto().Form_KeyDown(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(foto().cropFrame().x(), 95);
    // 95 plus the step lands exactly on the right limit of 105.
    foto().Form_KeyDown(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(foto().cropFrame().x(), 105);
    // Ctrl with keypad 0 centres again without touching the size: (210 − 100) / 2 + 2 = 57.
    foto().Form_KeyDown(Qt::Key_0, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(foto().cropFrame(), QRect(57, 47, 100, 120));
    // Sizing goes by one pixel, not by the step of 10 that moves use.
    press("yukarti");
    EXPECT_EQ(foto().cropFrame().height(), 121);
    // A drag: grabbed 5,5 inside the frame, dropped at 30,40 of the photo area; outside the box, nothing.
    foto().dragFrame(QPoint(5, 5), QPoint(30, 40));
    // The new corner is the drop point minus the grab point: 30 − 5 and 40 − 5.
    EXPECT_EQ(foto().cropFrame().topLeft(), QPoint(25, 35));
    foto().dragFrame(QPoint(5, 5), QPoint(400, 40));
    EXPECT_EQ(foto().cropFrame().topLeft(), QPoint(25, 35));
}

TEST_F(CameraTest, TheRememberedFrameComesBackAtTheNextOpening)
{
    foto().Form_Load();
    for (auto [box, value] : {std::pair{foto().txtEn, "80"}, std::pair{foto().txtBoy, "90"},
                              std::pair{foto().txtUst, "20"}, std::pair{foto().txtSol, "30"},
                              std::pair{foto().txtYon, "4"}})
        typeInto(box, value);
    foto().Slider1->setValue(7);
    foto().done(0);
    // The windows and the settings are both renewed, so the second opening has to work from what
    // was stored and not from values left in memory.
    Forms::reset();
    SettingsStore::reload();
    foto().Form_Load();
    EXPECT_EQ(foto().cropFrame(), QRect(30, 20, 80, 90));
    EXPECT_EQ(foto().txtYon->text(), QStringLiteral("4"));
    EXPECT_EQ(foto().Slider1->value(), 7);
}

TEST_F(CameraTest, AGrabbedStillIsCutByTheFrameAndReachesTheMembersPhoto)
{
    startNew();
    type(QStringLiteral("Can"), QStringLiteral("Er"), QStringLiteral("5-A"), QStringLiteral("3"));
    // Runs while the click below has the photo window open, playing the user: a refused attempt,
    // then F5 to grab and F7 to accept.
    modal = [&](QDialog& d) {
        ASSERT_EQ(&d, static_cast<QDialog*>(&foto()));
        dialogs.expectMessage(MsgResult::Ok);
        press("al"); // no still yet
        EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Lütfen Önce bir Fotoğraf çekiniz"));
        foto().Slider1->setValue(7);
        foto().Form_KeyDown(Qt::Key_F5, Qt::NoModifier);
        foto().Form_KeyDown(Qt::Key_F7, Qt::NoModifier);
    };
    w().barFoto_ButtonClick(QStringLiteral("webcam"));
    EXPECT_FALSE(foto().source()->isActive());
    ASSERT_EQ(w().photo().size(), QSize(105, 120));
    expectRegion(w().photo(), 54, 47);
    EXPECT_EQ(w().photoTag(), QStringLiteral("webcam"));
    // The quality set on the slider travels with the picture as text.
    EXPECT_EQ(w().Picture1Tag, QStringLiteral("7"));
    ASSERT_TRUE(w().kaydet());
    // JPEG is lossy, so the stored photo is compared by size; exact pixels were checked before
    // saving.
    EXPECT_EQ(PhotoStore::read(lastMember()).size(), QSize(105, 120));
}

TEST_F(CameraTest, AFrameFromTheAdvancedCameraIsCutAtItsOwnScale)
{
    useCamera(QSize(640, 480));
    sql("select 1");
    // Written before the advanced window opens, since its interval is expected to come from this
    // value.
    regWriteDword(RegRoot::CurrentUser, registryRoot + QStringLiteral("\\Settings"), QStringLiteral("Refresh"), 250);
    foto().Form_Load();
    modal = [&](QDialog& d) {
        ASSERT_EQ(&d, static_cast<QDialog*>(&form<frmWebCam>()));
        frmWebCam& cam = form<frmWebCam>();
        EXPECT_EQ(cam.interval(), 250);
        EXPECT_TRUE(cam.running());
        cam.tmrMain_Timer();
        EXPECT_EQ(cam.Image1->size(), QSize(596, 444)); // wider and taller than the box: stretched
        cam.toolYon_ButtonClick(QStringLiteral("baslat")); // already running: nothing
        cam.Form_KeyDown(Qt::Key_F7);
    };
    press("gelismis");
    EXPECT_FALSE(form<frmWebCam>().running());
    ASSERT_EQ(foto().still().size(), QSize(640, 480));
    const QImage cut = foto().cropPhoto();
    // 640/210 and 480/210 times the 105 × 120 frame at 54, 47, rounded down.
    ASSERT_EQ(cut.size(), QSize(320, 274));
    // The corner scales like the size: 54 × 640 / 210 = 164.57 gives 164, and 47 × 480 / 210 =
    // 107.43 gives 107. The height 120 becomes 274.29, so 274.
    expectRegion(cut, 164, 107);
}

TEST_F(CameraTest, RefreshRateEntry)
{
    frmWebCam& cam = form<frmWebCam>();
    cam.Form_Load();
    EXPECT_EQ(cam.interval(), 10); // none stored
    struct Case { const char* answer; int interval; bool warned; };
    // The refused answers come first, while the interval is still 10, so an unchanged value shows
    // the refusal. 1 and 1000 are the accepted ends of the range.
    const Case cases[] = {{"0", 10, true}, {"1001", 10, true}, {"hızlı", 10, true}, {"1", 1, false}, {"1000", 1000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Emptied for each case, so that the message check below sees this answer's messages
        // alone.
        dialogs.clear();
        dialogs.expectInput(QString::fromUtf8(c.answer));
        if (c.warned) dialogs.expectMessage(MsgResult::Ok);
        cam.Form_KeyDown(Qt::Key_F6);
        EXPECT_EQ(cam.interval(), c.interval);
        EXPECT_EQ(!dialogs.messages().empty(), c.warned);
    }
    EXPECT_EQ(regReadDword(RegRoot::CurrentUser, registryRoot + QStringLiteral("\\Settings"), QStringLiteral("Refresh")), 1000);
    // No value stands for a cancelled entry, which leaves the rate as it was.
    dialogs.expectInput(std::nullopt);
    cam.Form_KeyDown(Qt::Key_F6);
    EXPECT_EQ(cam.interval(), 1000);
    // The frame size chosen among the camera's sizes.
    dialogs.expectInput(QStringLiteral("320x240"));
    cam.Form_KeyDown(Qt::Key_F4);
    cam.tmrMain_Timer();
    EXPECT_EQ(cam.shownFrame().size(), QSize(320, 240));
    // Half the leftover of the 596 × 444 box is 138 and 102; the expected corner lies 2 further on
    // each axis.
    EXPECT_EQ(cam.Image1->geometry(), QRect(140, 104, 320, 240)); // fits: own size, centred
    cam.done(0);
}

TEST_F(CameraTest, WithoutACameraTheWindowSaysSoAndTakesAPictureFile)
{
    useCamera(QSize(210, 210), {});
    const QString file = root() + QStringLiteral("/pupil.bmp");
    ASSERT_TRUE(FakePhotoSource::frame(QSize(420, 420)).save(file));
    const QString notes = root() + QStringLiteral("/notlar.jpg");
    QFile text(notes);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The name ends in .jpg but the content is text, so the refusal must come from reading the
    // file.
    text.write("not a picture");
    text.close();
    startNew();
    modal = [&](QDialog&) {
        // A file that is no picture is refused with its reason; the next choice is taken.
        dialogs.expectFile(notes);
        dialogs.expectMessage(MsgResult::Ok);
        press("foto");
        EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("notlar.jpg resim olarak okunamadı"));
        EXPECT_TRUE(foto().still().isNull());
        dialogs.expectFile(file);
        press("foto");
        // The 420 × 420 file comes in halved, at the size of the photo area.
        EXPECT_EQ(foto().still().size(), QSize(210, 210));
        press("al");
    };
    // Queued before the click because the missing camera is reported ahead of the messages from
    // the file choices.
    dialogs.expectMessage(MsgResult::Ok);
    w().barFoto_ButtonClick(QStringLiteral("webcam"));
    EXPECT_EQ(dialogs.messages().front().text, QStringLiteral("Yüklü Video Aygıtı Yok."));
    EXPECT_EQ(foto().cmbCamList->currentText(), QStringLiteral("Dosyadan Resim Seç"));
    EXPECT_EQ(w().photo().size(), QSize(105, 120));
}

} // namespace
} // namespace vk::test

namespace vk::test {
namespace {

// The real cameras of this machine: with none attached, the message and an open window.
TEST_F(MembersTest, WithNoCameraDeviceTheRealSourceGivesTheMessage)
{
    // An empty factory leaves makeCameraSource with the machine's own cameras.
    setPhotoSourceFactory({});
    auto cameras = makeCameraSource();
    if (!cameras->devices().isEmpty()) GTEST_SKIP() << "a camera is attached";
    EXPECT_FALSE(cameras->start(0));
    // Stopping after a failed start must be harmless.
    cameras->stop();
    dialogs.expectMessage(MsgResult::Ok);
    form<frmFoto>().Form_Load();
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Yüklü Video Aygıtı Yok."));
    EXPECT_TRUE(form<frmFoto>().still().isNull());
    form<frmFoto>().done(0);
}

} // namespace
} // namespace vk::test
