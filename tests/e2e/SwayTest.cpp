// The saver under sway, headless, through XWayland: the Wayland desktop its users have. Input
// comes from virtual devices through the compositor, pictures from the compositor's screenshots.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QThread>

#include "tests/e2e/SaverEndings.h"
#include "tests/e2e/Sway.h"
#include "tests/support/Fixtures.h"

namespace {

constexpr QRect kOutput(0, 0, 1024, 768);
constexpr QPoint kStart(200, 200);  // away from the clock, where only the screen colour shows
constexpr QRgb kBarGreen = 0xFF00FF00;
const QString kDialog = QStringLiteral("Lumarind Screensaver - Configuration");

// A bar on the top layer, as a sway desktop has; the saver must cover it.
const QByteArray kBar = "bar {\n  position top\n  colors {\n    background #00ff00\n  }\n}\n";

bool ClockShown(const QImage& shot) {
  return CountPixels(shot, QRect(312, 334, 400, 100), kClockBlue) > 500;
}

bool MessageShown(const QImage& shot) {
  return CountPixels(shot, QRect(0, shot.height() - 42, shot.width(), 42), kMessageCyan) > 20;
}

class SwayTest : public IsolatedTest {
 protected:
  void SetUp() override {
    IsolatedTest::SetUp();
    Session = std::make_unique<Sway>(kOutput.size(), kBar);
    if (!Session->Unavailable().isEmpty()) GTEST_SKIP() << Session->Unavailable().toStdString();
    ASSERT_TRUE(Session->Running()) << Session->Log().toStdString();
    Session->MovePointer(kStart);
  }

  // What a sway user's programs find: both displays, and no platform chosen.
  QProcessEnvironment UserEnvironment() const {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), Session->WaylandDisplay());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString());
    return environment;
  }

  void StartSaver() {
    Saver = std::make_unique<ProgramProcess>(*Session, ConfigDir(), RuntimeDir(),
                                             QStringList{QStringLiteral("/S")}, UserEnvironment());
    ASSERT_TRUE(Session->WaitFor([&] {
      const QImage shot = Session->OutputScreenshot(QStringLiteral("HEADLESS-1"));
      return ClockShown(shot) && MessageShown(shot);
    })) << Saver->ErrorOutput().toStdString();
  }

  // The saver is still running once the compositor has had time to deliver what was sent.
  bool StillRunningAfterAWhile() {
    QThread::msleep(400);
    return Saver->Running();
  }

  // The compositor draws a pointer at the place: white pixels of its picture.
  bool PointerShownAt(QPoint at) {
    return CountPixels(Session->Screenshot(QRect(at - QPoint(4, 4), QSize(28, 28))), 0xFFFFFFFF) >
           10;
  }

  std::unique_ptr<Sway> Session;
  std::unique_ptr<ProgramProcess> Saver;
};

// The dialog under XWayland takes the compositor's pointer and keyboard.
struct DialogCase {
  const char* name;
  void (*act)(Sway&, const QRect& dialog);
};

class SwayDialogTest : public SwayTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(SwayDialogTest, CancelEndsTheProgram) {
  ProgramProcess program(*Session, ConfigDir(), RuntimeDir(), {}, UserEnvironment());
  // The compositor places and focuses the dialog once it is mapped.
  ASSERT_TRUE(Session->WaitFor([&] { return Session->FocusedTitle() == kDialog; }))
      << program.ErrorOutput().toStdString();
  const QRect dialog = Session->X().WindowRect(kDialog);
  EXPECT_EQ(dialog.size(), QSize(426, 406));
  EXPECT_TRUE(PointerShownAt(kStart));
  GetParam().act(*Session, dialog);
  EXPECT_EQ(program.WaitForExit(), 0);
  EXPECT_FALSE(SettingsExist());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SwayDialogTest,
    ::testing::Values(DialogCase{"click on Cancel",
                                 [](Sway& sway, const QRect& dialog) {
                                   sway.MovePointer(dialog.topLeft() + QPoint(158, 382));
                                   sway.Click(1);
                                 }},
                      DialogCase{"Escape",
                                 [](Sway& sway, const QRect&) { sway.TapKey("Escape"); }}),
    CaseName<SwayDialogTest::ParamType>);

// XWayland knows the pointer's place only from the compositor's next pointer event: that event
// gives the start position and ends nothing; the 15-pixel rule then holds from there.
TEST_F(SwayTest, SaverStaysUpUntilAMoveOfSixteenPixels) {
  StartSaver();
  ASSERT_FALSE(HasFailure());
  QThread::msleep(3000);
  EXPECT_TRUE(Saver->Running());
  Session->MovePointer(kStart + QPoint(15, -15));
  EXPECT_TRUE(StillRunningAfterAWhile());
  Session->MovePointer(kStart + QPoint(0, 16));
  EXPECT_EQ(Saver->WaitForExit(), 0);
}

}  // namespace
