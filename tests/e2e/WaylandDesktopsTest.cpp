// The saver on the Wayland desktops, through their XWayland: every case under each desktop of the
// table, with input as the compositor delivers a user's and the pictures it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>

#include "tests/e2e/SaverEndings.h"
#include "tests/e2e/WaylandSessions.h"
#include "tests/support/Fixtures.h"

namespace {

constexpr QRgb kBlack = 0xFF000000;
constexpr QPoint kStart(200, 200);  // away from the clock, where only the screen colour shows
const QString kDialog = QStringLiteral("Lumarind Screensaver - Configuration");

// The saver's default picture on the 1024 x 768 output: the clock in the middle and the message in
// the band at the bottom.
constexpr QRect kClock(312, 334, 400, 100);

bool SaverShown(const QImage& shot) {
  return CountPixels(shot, kClock, kClockBlue) > 500 &&
         CountPixels(shot, QRect(0, 726, 1024, 42), kMessageCyan) > 20;
}

class WaylandDesktopTest : public IsolatedTest {
 protected:
  void StartDesktop(const WaylandSessionKind& kind) {
    Session = kind.start();
    if (!Session->Unavailable().isEmpty()) GTEST_SKIP() << Session->Unavailable().toStdString();
    ASSERT_TRUE(Session->Running()) << kind.name << " did not come up:\n"
                                    << Session->Log().toStdString();
    Session->MovePointer(kStart);
  }

  void TearDown() override {
    Program.reset();
    Session.reset();
    IsolatedTest::TearDown();
  }

  // What a user's programs find on the desktop: its displays, and no platform chosen.
  std::unique_ptr<ProgramProcess> Start(const QStringList& arguments) {
    QProcessEnvironment environment = Session->SessionEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString());
    return std::make_unique<ProgramProcess>(*Session, ConfigDir(), RuntimeDir(), arguments,
                                            environment);
  }

  void StartSaver() {
    Program = Start({QStringLiteral("/S")});
    ASSERT_TRUE(Session->WaitFor([&] { return SaverShown(Session->Screenshot()); }))
        << Program->ErrorOutput().toStdString();
  }

  // The saver's clock shows, and the program runs, until it has handled what was sent; changes
  // counts the clock's ticks it is watched for. (At any one look the message may be between two
  // passes.)
  bool StaysUp(int changes = 2) {
    return Session->HoldsWhileItChanges(
        kClock,
        [&] {
          return Program->Running() && CountPixels(Session->Screenshot(kClock), kClockBlue) > 500;
        },
        changes);
  }

  std::unique_ptr<WaylandSession> Session;
  std::unique_ptr<ProgramProcess> Program;
};

class OnEachWaylandDesktop : public WaylandDesktopTest,
                             public ::testing::WithParamInterface<WaylandSessionKind> {
 protected:
  void SetUp() override {
    WaylandDesktopTest::SetUp();
    StartDesktop(GetParam());
  }
};

TEST_P(OnEachWaylandDesktop, StaysUpWithTheClockDrawnAndNothingOverIt) {
  StartSaver();
  ASSERT_FALSE(HasFailure());
  // For three seconds: no panel, bar, title or shell over the saver, the screen above the clock
  // plain black.
  EXPECT_TRUE(Session->HoldsWhileItChanges(
      kClock,
      [&] {
        const QImage shot = Session->Screenshot();
        return Program->Running() && CountPixels(shot, kClock, kClockBlue) > 500 &&
               CountPixels(shot, QRect(0, 0, 1024, 330), kBlack) == 1024 * 330;
      },
      3))
      << Program->ErrorOutput().toStdString();
}

TEST_P(OnEachWaylandDesktop, FifteenPixelsKeepItSixteenEndIt) {
  StartSaver();
  ASSERT_FALSE(HasFailure());
  Session->MovePointer(kStart + QPoint(15, -15));
  EXPECT_TRUE(StaysUp());
  Session->MovePointer(kStart + QPoint(0, 16));
  EXPECT_EQ(Program->WaitForExit(), 0);
}

// Another client's window that asks to be above the others, or full screen and focused: the saver
// covers it, takes the key meant for it, and ends on it.
struct OtherWindowCase {
  const char* name;
  XServer::ClientWindow kind;
};

class OverAWindowOnEachWaylandDesktop
    : public WaylandDesktopTest,
      public ::testing::WithParamInterface<std::tuple<WaylandSessionKind, OtherWindowCase>> {
 protected:
  void SetUp() override {
    WaylandDesktopTest::SetUp();
    StartDesktop(std::get<0>(GetParam()));
  }
};

TEST_P(OverAWindowOnEachWaylandDesktop, CoversItAndEndsOnTheKeyMeantForIt) {
  constexpr QRgb kOlive = 0xFF808000;
  const unsigned long window = Session->X().CreateClientWindow(QRect(100, 100, 300, 200), kOlive,
                                                               std::get<1>(GetParam()).kind);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(Session->WaitFor([&] { return CountPixels(Session->Screenshot(), kOlive) > 1000; }))
      << "the window shows before the saver";
  StartSaver();
  ASSERT_FALSE(HasFailure());
  EXPECT_TRUE(Session->WaitFor([&] { return CountPixels(Session->Screenshot(), kOlive) == 0; }));
  EXPECT_TRUE(Session->HoldsWhileItChanges(kClock, [&] {
    return Program->Running() && CountPixels(Session->Screenshot(), kOlive) == 0;
  })) << "and it stays covered";
  Session->TapKey("a");
  EXPECT_EQ(Program->WaitForExit(), 0);
  EXPECT_EQ(Session->X().KeyPressesOn(window), 0) << "the key reached the other window";
}

const OtherWindowCase kOtherWindows[] = {
    {"always_on_top", XServer::ClientWindow::AlwaysOnTop},
    {"full_screen", XServer::ClientWindow::FullScreen},
};

INSTANTIATE_TEST_SUITE_P(Desktops, OverAWindowOnEachWaylandDesktop,
                         ::testing::Combine(::testing::ValuesIn(kWaylandSessions),
                                            ::testing::ValuesIn(kOtherWindows)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

// Outside the rows of the clock with its lines and of the band, the saver's screen is black:
// nothing of another client or of the shell shows over it.
int ForeignPixels(const QImage& shot) {
  const int outside = shot.width() * (shot.height() - 150 - 42);
  return outside - CountPixels(shot, QRect(0, 0, shot.width(), 330), kBlack) -
         CountPixels(shot, QRect(0, 480, shot.width(), shot.height() - 480 - 42), kBlack);
}

// The desktops with a notification service of their own: GNOME's shell and plasmashell. Both draw
// a critical notification above full-screen windows, in a layer of the compositor's own that no
// client can lie over: it shows over the saver, which goes on running.
struct NotificationCase {
  const char* name;
  bool critical;
};

class NotifiedOnEachWaylandDesktop
    : public WaylandDesktopTest,
      public ::testing::WithParamInterface<std::tuple<WaylandSessionKind, NotificationCase>> {
 protected:
  void SetUp() override {
    WaylandDesktopTest::SetUp();
    StartDesktop(std::get<0>(GetParam()));
  }
};

TEST_P(NotifiedOnEachWaylandDesktop, ANotificationDoesNotShowOverTheSaver) {
  StartSaver();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(Session->Notify(QStringLiteral("Lumarind test"), std::get<1>(GetParam()).critical));
  // Watched for three ticks of the clock: time for the shell to show it.
  int most = 0;
  EXPECT_TRUE(Session->HoldsWhileItChanges(
      kClock,
      [&] {
        most = std::max(most, ForeignPixels(Session->Screenshot()));
        return Program->Running();
      },
      3));
  if (!std::get<1>(GetParam()).critical) {
    EXPECT_EQ(most, 0) << "pixels of the notification over the saver";
  }
  EXPECT_TRUE(Program->Running());
  EXPECT_TRUE(SaverShown(Session->Screenshot()));
}

const NotificationCase kNotifications[] = {{"normal", false}, {"critical", true}};

INSTANTIATE_TEST_SUITE_P(Desktops, NotifiedOnEachWaylandDesktop,
                         ::testing::Combine(::testing::Values(kWaylandSessions[0],
                                                              kWaylandSessions[1]),
                                            ::testing::ValuesIn(kNotifications)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

// XWayland learns where the pointer stands from the compositor: GNOME, sway and Weston say it as
// the saver appears, KWin only with the first move, already at its end. A first move of more than
// 15 pixels ends the saver all the same.
TEST_P(OnEachWaylandDesktop, AFirstMoveOfSixteenPixelsEndsIt) {
  StartSaver();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(StaysUp(1));
  Session->MovePointer(kStart + QPoint(16, 0));
  EXPECT_EQ(Program->WaitForExit(), 0);
}

// Test is the dialog's first control, which has the keyboard when the dialog opens: Space presses
// it. (Weston does not tell its X clients where it shows their windows, so a click could not find
// the button there.)
TEST_P(OnEachWaylandDesktop, TestStaysUpUntilInputThenTheDialogIsBack) {
  Program = Start({});
  // The dialog, once the compositor has put it in its place.
  QRect dialog;
  int steady = 0;
  ASSERT_TRUE(Session->WaitFor([&] {
    const QRect now = Session->X().WindowRect(kDialog);
    steady = now == dialog && !now.isEmpty() ? steady + 1 : 0;
    dialog = now;
    return steady >= 8;
  })) << Program->ErrorOutput().toStdString();
  Session->TapKey("space");
  const auto shown = [&] { return SaverShown(Session->Screenshot()); };
  ASSERT_TRUE(Session->WaitFor(shown)) << Program->ErrorOutput().toStdString();
  EXPECT_TRUE(StaysUp()) << "still up without input";
  Session->TapKey("space");
  // The desktop with the dialog shows again, and the dialog takes the keyboard: Escape is its
  // Cancel.
  EXPECT_TRUE(Session->WaitFor([&] {
    const QImage shot = Session->Screenshot();
    return !SaverShown(shot) && CountPixels(shot, kBlack) < shot.width() * shot.height() / 2;
  }));
  ASSERT_TRUE(Program->Running());
  // The compositor gives the keyboard back to the dialog, or the program maps it again so that
  // the compositor does.
  if (GetParam().keepsThePlaceOfAWindowMappedAgain) {
    EXPECT_EQ(Session->X().WindowRect(kDialog), dialog) << "the dialog where it was";
  }
  Session->TapKey("Escape");
  EXPECT_EQ(Program->WaitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, OnEachWaylandDesktop, ::testing::ValuesIn(kWaylandSessions),
                         [](const auto& info) { return std::string(info.param.name); });

class EndsOnEachWaylandDesktop
    : public WaylandDesktopTest,
      public ::testing::WithParamInterface<std::tuple<WaylandSessionKind, EndCase>> {
 protected:
  void SetUp() override {
    WaylandDesktopTest::SetUp();
    StartDesktop(std::get<0>(GetParam()));
  }
};

TEST_P(EndsOnEachWaylandDesktop, WithExitCodeZero) {
  StartSaver();
  ASSERT_TRUE(StaysUp());
  std::get<1>(GetParam()).act(*Session, *Program);
  EXPECT_EQ(Program->WaitForExit(), 0) << Program->ErrorOutput().toStdString();
}

// Beyond the endings every desktop shares: the key that opens GNOME's overview and KDE's launcher,
// which the shell takes for itself.
const EndCase kWaylandEndings[] = {
    {"Super", [](Desktop& d, ProgramProcess&) { d.TapKey("Super_L"); }},
};

INSTANTIATE_TEST_SUITE_P(Desktops, EndsOnEachWaylandDesktop,
                         ::testing::Combine(::testing::ValuesIn(kWaylandSessions),
                                            ::testing::Values(kSaverEndings[0], kSaverEndings[1],
                                                              kSaverEndings[2], kSaverEndings[3],
                                                              kSaverEndings[4], kSaverEndings[5],
                                                              kWaylandEndings[0])),
                         [](const auto& info) {
                           std::string name = std::get<1>(info.param).name;
                           for (char& c : name)
                             c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return std::string(std::get<0>(info.param).name) + "_" + name;
                         });

}  // namespace
