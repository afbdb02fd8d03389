// The saver under sway, headless, through XWayland: the Wayland desktop its users have. Input
// comes from virtual devices through the compositor, pictures from the compositor's screenshots.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QThread>

#include "tests/e2e/ChildOfTest.h"
#include "tests/e2e/SaverEndings.h"
#include "tests/e2e/Sway.h"
#include "tests/support/Fixtures.h"

namespace {

constexpr QRect kOutput(0, 0, 1024, 768);
constexpr QPoint kStart(200, 200);  // away from the clock, where only the screen colour shows
constexpr QPoint kBesideTheSeam(1010, 300);  // of two outputs side by side
constexpr QRgb kBarGreen = 0xFF00FF00;
const QString kDialog = QStringLiteral("Lumarind Screensaver - Configuration");

// A bar on the top layer, as a sway desktop has; the saver must cover it.
const QByteArray kBar = "bar {\n  position top\n  colors {\n    background #00ff00\n  }\n}\n";

constexpr QRect kClock(312, 334, 400, 100);

bool ClockShown(const QImage& shot) { return CountPixels(shot, kClock, kClockBlue) > 500; }

bool MessageShown(const QImage& shot) {
  return CountPixels(shot, QRect(0, shot.height() - 42, shot.width(), 42), kMessageCyan) > 20;
}

class SwayTest : public IsolatedTest {
 protected:
  void SetUp() override {
    IsolatedTest::SetUp();
    Session = std::make_unique<Sway>(kOutput.size(), Config());
    if (!Session->Unavailable().isEmpty()) GTEST_SKIP() << Session->Unavailable().toStdString();
    ASSERT_TRUE(Session->Running()) << Session->Log().toStdString();
    Session->MovePointer(kStart);
  }

  virtual QByteArray Config() const { return kBar; }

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

  // A second output to the right of the first, and the saver started with the pointer beside the
  // seam.
  void StartSaverBesideTheSeam() {
    constexpr QRect kSecond(1024, 0, 800, 600);
    ASSERT_FALSE(Session->AddOutput(kSecond.size(), kSecond.topLeft()).isEmpty())
        << Session->Log().toStdString();
    Session->MovePointer(kBesideTheSeam);
    StartSaver();
    ASSERT_FALSE(HasFailure());
    // XWayland's first pointer event gives the start: where the pointer stood, or this move.
    Session->MovePointer(kBesideTheSeam + QPoint(0, 1));
  }

  // The saver shows, and runs, until it has handled what was sent; changes counts the clock's
  // ticks it is watched for.
  bool StaysUp(int changes = 2) {
    return Session->HoldsWhileItChanges(
        kClock, [&] { return Saver->Running() && ClockShown(Session->Screenshot(kOutput)); },
        changes);
  }

  // The compositor draws a pointer at the place: white pixels of its picture.
  bool PointerShownAt(QPoint at) {
    return CountPixels(Session->Screenshot(QRect(at - QPoint(4, 4), QSize(28, 28))), 0xFFFFFFFF) >
           10;
  }

  // The dialog once the compositor has focused it and put it in its place, which takes a few
  // moves; an empty rectangle when that does not happen.
  QRect PlacedDialog() {
    QRect dialog;
    int steady = 0;
    const bool placed = Session->WaitFor([&] {
      const QRect now = Session->X().WindowRect(kDialog);
      steady = now == dialog && !now.isEmpty() ? steady + 1 : 0;
      dialog = now;
      return steady >= 8 && Session->FocusedTitle() == kDialog;
    });
    return placed ? dialog : QRect();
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
  const QRect dialog = PlacedDialog();
  ASSERT_FALSE(dialog.isEmpty()) << program.ErrorOutput().toStdString();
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
  EXPECT_TRUE(StaysUp(3));
  Session->MovePointer(kStart + QPoint(15, -15));
  EXPECT_TRUE(StaysUp());
  Session->MovePointer(kStart + QPoint(0, 16));
  EXPECT_EQ(Saver->WaitForExit(), 0);
}

TEST_F(SwayTest, StaysUpOverTheBarWithItsClockAndNoPointer) {
  ASSERT_TRUE(Session->WaitFor([&] {
    return CountPixels(Session->Screenshot(QRect(0, 0, 1024, 30)), kBarGreen) > 1000;
  })) << "the bar shows before the saver";
  ASSERT_TRUE(PointerShownAt(kStart));
  StartSaver();
  for (int i = 0; i < 15; ++i) {
    QThread::msleep(200);
    ASSERT_TRUE(Saver->Running()) << "ended after " << i * 200 << " ms; "
                                  << Saver->ErrorOutput().toStdString();
  }
  const QImage shot = Session->Screenshot();
  EXPECT_TRUE(ClockShown(shot));
  EXPECT_TRUE(MessageShown(shot));
  EXPECT_EQ(CountPixels(shot, kBarGreen), 0) << "the bar is covered";
  EXPECT_EQ(shot.pixel(1023, 0), 0xFF000000u) << "black to the corners";
  EXPECT_FALSE(PointerShownAt(kStart));
}

class SwayEndTest : public SwayTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SwayEndTest, EndsWithExitCodeZero) {
  StartSaver();
  ASSERT_TRUE(StaysUp());
  GetParam().act(*Session, *Saver);
  EXPECT_EQ(Saver->WaitForExit(), 0) << Saver->ErrorOutput().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ways, SwayEndTest, ::testing::ValuesIn(kSaverEndings),
                         CaseName<SwayEndTest::ParamType>);

TEST_F(SwayTest, TestStaysUntilInputThenTheDialogIsBack) {
  ProgramProcess program(*Session, ConfigDir(), RuntimeDir(), {}, UserEnvironment());
  const QRect dialog = PlacedDialog();
  ASSERT_FALSE(dialog.isEmpty()) << program.ErrorOutput().toStdString();
  const auto shown = [&] { return ClockShown(Session->Screenshot(kOutput)); };
  Session->MovePointer(dialog.topLeft() + QPoint(54, 382));  // Test
  Session->Click(1);
  ASSERT_TRUE(Session->WaitFor(shown)) << program.ErrorOutput().toStdString();
  for (int i = 0; i < 15; ++i) {
    QThread::msleep(200);
    ASSERT_TRUE(shown()) << "put away after " << i * 200 << " ms without input";
  }
  EXPECT_FALSE(PointerShownAt(dialog.topLeft() + QPoint(54, 382)));
  Session->TapKey("space");
  ASSERT_TRUE(Session->WaitFor([&] { return !shown(); }));
  EXPECT_TRUE(program.Running());
  EXPECT_TRUE(Session->WaitFor([&] { return Session->FocusedTitle() == kDialog; }))
      << "the dialog has the focus again";
  EXPECT_EQ(Session->X().WindowRect(kDialog).size(), dialog.size());
  EXPECT_TRUE(PointerShownAt(dialog.topLeft() + QPoint(54, 382)));
  Session->TapKey("Escape");  // Cancel
  EXPECT_EQ(program.WaitForExit(), 0);
}

// On a Wayland session the program picks X11 itself: it never asks Qt for the Wayland platform.
TEST_F(SwayTest, ChoosesX11ItselfOnAWaylandSession) {
  QProcessEnvironment environment = UserEnvironment();
  environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
  Saver = std::make_unique<ProgramProcess>(*Session, ConfigDir(), RuntimeDir(),
                                           QStringList{QStringLiteral("/S")}, environment);
  ASSERT_TRUE(Session->WaitFor([&] {
    return ClockShown(Session->OutputScreenshot(QStringLiteral("HEADLESS-1")));
  })) << Saver->ErrorOutput().toStdString();
  Session->TapKey("a");
  EXPECT_EQ(Saver->WaitForExit(), 0);
  const QByteArray errors = Saver->ErrorOutput();
  EXPECT_FALSE(errors.contains("wayland")) << errors.toStdString();
}

// The pointer passing from one output to the other: its moves are measured on the screen, over the
// other output's cover too.
class SwayFocusStaysTest : public SwayTest {
 protected:
  QByteArray Config() const override { return kBar + "focus_follows_mouse no\n"; }
};

TEST_F(SwayFocusStaysTest, TwoOutputsMovesMeasuredAcrossTheBorder) {
  StartSaverBesideTheSeam();
  ASSERT_FALSE(HasFailure());
  EXPECT_TRUE(StaysUp());
  Session->MovePointer(kBesideTheSeam + QPoint(15, 1));  // onto the second output
  EXPECT_TRUE(StaysUp()) << Saver->ErrorOutput().toStdString();
  Session->MovePointer(kBesideTheSeam + QPoint(16, 1));
  EXPECT_EQ(Saver->WaitForExit(), 0);
}

// By default sway gives the keyboard to the output the pointer enters, to no window there: the
// saver would hear no key any more, so it ends as on any change of activation.
TEST_F(SwayTest, TwoOutputsTheFocusFollowingThePointerOntoTheOtherEndsIt) {
  StartSaverBesideTheSeam();
  ASSERT_FALSE(HasFailure());
  EXPECT_TRUE(StaysUp());
  Session->MovePointer(kBesideTheSeam + QPoint(15, 1));
  EXPECT_EQ(Saver->WaitForExit(), 0);
}

TEST_F(SwayTest, TwoOutputsEachCoveredTheClockOnThePrimary) {
  constexpr QRect kSecond(1024, 0, 800, 600);
  const QString second = Session->AddOutput(kSecond.size(), kSecond.topLeft());
  ASSERT_FALSE(second.isEmpty()) << Session->Log().toStdString();
  Session->MovePointer(kStart);
  WriteSettings("[Config]\nScreenColor=8388608\n");  // navy
  constexpr QRgb kNavy = 0xFF000080;
  Saver = std::make_unique<ProgramProcess>(*Session, ConfigDir(), RuntimeDir(),
                                           QStringList{QStringLiteral("/S")}, UserEnvironment());
  const auto covered = [&](const QImage& shot) {
    return shot.size() == kSecond.size() &&
           CountPixels(shot, kNavy) == kSecond.width() * kSecond.height();
  };
  EXPECT_TRUE(Session->WaitFor([&] {
    const QImage primary = Session->OutputScreenshot(QStringLiteral("HEADLESS-1"));
    return ClockShown(primary) && CountPixels(primary, kBarGreen) == 0 &&
           covered(Session->OutputScreenshot(second));
  })) << Saver->ErrorOutput().toStdString();
  EXPECT_EQ(CountPixels(Session->OutputScreenshot(second), kClockBlue), 0) << "one clock only";
  Session->MovePointer(kStart + QPoint(5, 5));
  EXPECT_TRUE(StaysUp());
  Session->TapKey("a");
  EXPECT_EQ(Saver->WaitForExit(), 0);
}

// The idle route of a sway user: swayidle runs the saver after a while without input, waits for it
// to end, and runs it again at the next idle time.
TEST_F(SwayTest, SwayidleStartsItOnIdleAndAgainAfterInput) {
  const QString exits = ConfigDir() + QStringLiteral("/exit-codes");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  environment.insert(Session->SessionEnvironment());
  QProcess idle;
  idle.setProcessEnvironment(environment);
  EndWithTest(idle);
  idle.setProcessChannelMode(QProcess::ForwardedChannels);
  idle.start(
      QStringLiteral("swayidle"),
      {QStringLiteral("-w"), QStringLiteral("timeout"), QStringLiteral("2"),
       QStringLiteral("'%1' /S; echo $? >>'%2'").arg(QStringLiteral(VANTREL_BINARY), exits)});
  ASSERT_TRUE(idle.waitForStarted());
  const auto shown = [&] {
    return ClockShown(Session->OutputScreenshot(QStringLiteral("HEADLESS-1")));
  };
  const auto exitCodes = [&] {
    QFile file(exits);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };

  ASSERT_TRUE(Session->WaitFor(shown)) << "started on idle";
  EXPECT_TRUE(Session->HoldsWhileItChanges(kClock, [&] { return shown() && exitCodes() == ""; }))
      << "stays until input";
  Session->MovePointer(kStart + QPoint(40, 0));
  EXPECT_TRUE(Session->WaitFor([&] { return exitCodes() == "0\n"; })) << exitCodes().toStdString();
  EXPECT_FALSE(shown());

  ASSERT_TRUE(Session->WaitFor(shown)) << "started again at the next idle";
  Session->TapKey("a");
  EXPECT_TRUE(Session->WaitFor([&] { return exitCodes() == "0\n0\n"; }))
      << exitCodes().toStdString();
  idle.terminate();
  idle.waitForFinished();
}

// A user who asks for Qt's Wayland platform gets a saver that keeps the rules, or one clear line
// that says to use the X11 platform, at once.
TEST_F(SwayTest, NativeWaylandKeepsTheRulesOrRefusesInOneLine) {
  QProcessEnvironment environment = UserEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
  Saver = std::make_unique<ProgramProcess>(*Session, ConfigDir(), RuntimeDir(),
                                           QStringList{QStringLiteral("/S")}, environment);
  const bool shown = Session->WaitFor(
      [&] {
        return !Saver->Running() ||
               ClockShown(Session->OutputScreenshot(QStringLiteral("HEADLESS-1")));
      },
      5000);
  ASSERT_TRUE(shown) << "neither a saver nor an end";
  if (!Saver->Running()) {
    const int code = Saver->WaitForExit();
    const QByteArray errors = Saver->ErrorOutput();
    EXPECT_NE(code, -1) << "an exit, not a crash";
    EXPECT_EQ(errors.count('\n'), 1) << errors.toStdString();
    EXPECT_TRUE(errors.contains("xcb")) << errors.toStdString();
    EXPECT_FALSE(ClockShown(Session->Screenshot(kOutput)));
    return;
  }
  EXPECT_FALSE(PointerShownAt(kStart));
  Session->MovePointer(kStart + QPoint(15, 15));
  EXPECT_TRUE(StaysUp());
  Session->MovePointer(kStart + QPoint(16, 15));
  EXPECT_EQ(Saver->WaitForExit(), 0);
}

}  // namespace
