// The saver on real desktops: every case under every window manager of the table, and on two
// monitors under some of them.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cctype>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/SaverEndings.h"
#include "tests/e2e/ScreenCases.h"
#include "tests/e2e/WindowManager.h"
#include "tests/e2e/XServer.h"
#include "tests/support/Fixtures.h"

namespace {

constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kNavy = 0xFF000080;
const QString kDialog = QStringLiteral("Lumarind Screensaver - Configuration");

std::string DesktopName(const WindowManagerKind& kind) { return kind.name; }

// The saver's default picture on a 1024 x 768 screen at origin: the clock in the middle and the
// message in the band at the bottom.
bool SaverShownAt(XServer& server, QPoint origin) {
  const QImage shot = server.Screenshot(QRect(origin, QSize(1024, 768)));
  return CountPixels(shot, QRect(312, 334, 400, 100), kClockBlue) > 500 &&
         CountPixels(shot, QRect(0, 726, 1024, 42), kMessageCyan) > 20;
}

// An X server with a window manager that has taken it over. The window manager goes before the
// server: one that outlived its server could take over the next test's server of that number.
class DesktopTest : public IsolatedTest {
 protected:
  void TearDown() override {
    Manager.reset();
    Server.reset();
    IsolatedTest::TearDown();
  }

  void StartDesktop(std::unique_ptr<XServer> server, const WindowManagerKind& kind) {
    Server = std::move(server);
    ASSERT_TRUE(Server->Running());
    Manager = std::make_unique<WindowManager>(*Server, kind, Home.path());
    ASSERT_TRUE(Manager->Running()) << kind.name << " did not take over the screen:\n"
                                    << Manager->Log().toStdString();
    ASSERT_TRUE(Server->ArrangeMonitors());
  }

  std::unique_ptr<ProgramProcess> Start(const QStringList& arguments) {
    return std::make_unique<ProgramProcess>(*Server, ConfigDir(), RuntimeDir(), arguments);
  }

  // Starts the saver with the pointer at a place, and waits until it shows on the screen at origin.
  std::unique_ptr<ProgramProcess> StartSaver(QPoint pointer, QPoint origin = {}) {
    Server->MovePointer(pointer);
    auto saver = Start({QStringLiteral("/S")});
    EXPECT_TRUE(Server->WaitFor([&] { return SaverShownAt(*Server, origin); }))
        << saver->ErrorOutput().toStdString();
    return saver;
  }

  // The saver's clock shows on the screen at origin, and the program runs, until it has handled
  // what was sent. (At any one look the message may be between two passes.)
  bool StaysUp(ProgramProcess& program, QPoint origin = {}) {
    return Server->HoldsWhileItChanges(ClockArea(origin), [&] {
      return program.Running() &&
             CountPixels(Server->Screenshot(ClockArea(origin)), kClockBlue) > 500;
    });
  }
  static QRect ClockArea(QPoint origin = {}) {
    return QRect(origin + QPoint(312, 334), QSize(400, 100));
  }

  QTemporaryDir Home;
  std::unique_ptr<XServer> Server;
  std::unique_ptr<WindowManager> Manager;
};

class OnEachDesktop : public DesktopTest, public ::testing::WithParamInterface<WindowManagerKind> {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    StartDesktop(std::make_unique<XServer>(QSize(1024, 768)), GetParam());
  }
};

TEST_P(OnEachDesktop, StaysUpWithTheClockDrawnAndNothingOverIt) {
  const auto saver = StartSaver(QPoint(500, 400));
  // For three seconds: no title bar, frame or dialog over the saver, the screen above the clock
  // plain black.
  EXPECT_TRUE(Server->HoldsWhileItChanges(
      ClockArea(),
      [&] {
        const QImage shot = Server->Screenshot();
        return saver->Running() && CountPixels(shot, ClockArea(), kClockBlue) > 500 &&
               CountPixels(shot, QRect(0, 0, 1024, 330), kBlack) == 1024 * 330 &&
               Server->PointerBlank();
      },
      3))
      << saver->ErrorOutput().toStdString();
}

TEST_P(OnEachDesktop, FifteenPixelsKeepItSixteenEndIt) {
  const auto saver = StartSaver(QPoint(500, 400));
  Server->MovePointer(QPoint(515, 385));
  EXPECT_TRUE(StaysUp(*saver));
  Server->MovePointer(QPoint(500, 416));
  EXPECT_EQ(saver->WaitForExit(), 0);
  EXPECT_FALSE(Server->PointerBlank());
}

TEST_P(OnEachDesktop, APanelIsCovered) {
  constexpr QRgb kPanel = 0xFFFF00FF;
  const QRect panel(0, 0, 1024, 32);
  Server->CreateDock(panel, kPanel);
  ASSERT_TRUE(Server->WaitFor([&] { return CountPixels(Server->Screenshot(panel), kPanel) > 0; }));
  const auto saver = StartSaver(QPoint(500, 400));
  EXPECT_TRUE(Server->WaitFor([&] { return CountPixels(Server->Screenshot(panel), kPanel) == 0; }));
  EXPECT_TRUE(Server->HoldsWhileItChanges(ClockArea(), [&] {
    return saver->Running() && CountPixels(Server->Screenshot(panel), kPanel) == 0;
  })) << "and it stays covered";
}

TEST_P(OnEachDesktop, TestStaysUpUntilInputThenTheDialogIsBack) {
  const auto program = Start({});
  ASSERT_TRUE(Server->WaitFor([&] { return !Server->WindowRect(kDialog).isEmpty(); }))
      << program->ErrorOutput().toStdString();
  // The Test button, once the window manager has put the dialog where it takes input.
  ASSERT_TRUE(Server->WaitFor([&] {
    Server->MovePointer(Server->WindowRect(kDialog).topLeft() + QPoint(54, 382));
    return Server->TitleUnderPointer() == kDialog;
  }));
  Server->Click(1);
  ASSERT_TRUE(Server->WaitFor([&] { return SaverShownAt(*Server, {}); }));
  EXPECT_TRUE(StaysUp(*program)) << "still up without input";
  Server->TapKey("space");
  ASSERT_TRUE(Server->WaitFor([&] { return !SaverShownAt(*Server, {}); }));
  // The dialog shows again, in its face colour.
  EXPECT_TRUE(Server->WaitFor([&] {
    const QImage face = Server->Screenshot(Server->WindowRect(kDialog));
    return !face.isNull() && face.pixel(3, 3) != kBlack &&
           CountPixels(face, face.pixel(3, 3)) > face.width() * face.height() / 4;
  }));
  EXPECT_FALSE(Server->PointerBlank());
  EXPECT_TRUE(program->Running());
}

// An idle tool such as xss-lock starts the saver just as the X server's own saver engages; made
// visible here (no blanking, its pattern drawn), it would lie over the saver.
TEST_P(OnEachDesktop, ShowsOverTheServersOwnSaver) {
  const auto xset = [&](const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), Server->DisplayName());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xset"), arguments);
    return process.waitForFinished() && process.exitCode() == 0;
  };
  ASSERT_TRUE(xset({QStringLiteral("s"), QStringLiteral("600"), QStringLiteral("0")}));
  ASSERT_TRUE(xset({QStringLiteral("s"), QStringLiteral("noblank")}));
  ASSERT_TRUE(xset({QStringLiteral("s"), QStringLiteral("expose")}));
  // Input would turn the server's saver off: the pointer is put in place before it engages.
  Server->MovePointer(QPoint(500, 400));
  ASSERT_TRUE(xset({QStringLiteral("s"), QStringLiteral("activate")}));
  const auto saver = Start({QStringLiteral("/S")});
  ASSERT_TRUE(Server->WaitFor([&] { return SaverShownAt(*Server, {}); })) << "the saver is seen";
  QThread::msleep(500);
  EXPECT_TRUE(SaverShownAt(*Server, {})) << "and stays seen";
  Server->TapKey("a");
  EXPECT_EQ(saver->WaitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, OnEachDesktop, ::testing::ValuesIn(kWindowManagers),
                         [](const auto& info) { return DesktopName(info.param); });

class EndsOnEachDesktop
    : public DesktopTest,
      public ::testing::WithParamInterface<std::tuple<WindowManagerKind, EndCase>> {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    StartDesktop(std::make_unique<XServer>(QSize(1024, 768)), std::get<0>(GetParam()));
  }
};

TEST_P(EndsOnEachDesktop, WithExitCodeZero) {
  const auto saver = StartSaver(QPoint(500, 400));
  ASSERT_FALSE(HasFailure());
  std::get<1>(GetParam()).act(*Server, *saver);
  EXPECT_EQ(saver->WaitForExit(), 0) << saver->ErrorOutput().toStdString();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, EndsOnEachDesktop,
                         ::testing::Combine(::testing::ValuesIn(kWindowManagers),
                                            ::testing::ValuesIn(kSaverEndings)),
                         [](const auto& info) {
                           std::string name = std::get<1>(info.param).name;
                           for (char& c : name)
                             c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return DesktopName(std::get<0>(info.param)) + "_" + name;
                         });

// Nothing of another program shows over the saver, whatever it puts on the screen, and no key
// typed while the saver shows reaches another window: the saver ends on the input instead.
class OwnsTheScreenOnEachDesktop
    : public DesktopTest,
      public ::testing::WithParamInterface<std::tuple<WindowManagerKind, ScreenCase>> {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    StartDesktop(std::make_unique<XServer>(QSize(1024, 768)), std::get<0>(GetParam()));
  }
};

TEST_P(OwnsTheScreenOnEachDesktop, NothingShowsAndTheInputEndsIt) {
  const ScreenCase& screenCase = std::get<1>(GetParam());
  if (screenCase.during == screen_cases::Notify &&
      QStandardPaths::findExecutable(QStringLiteral("dunst")).isEmpty()) {
    GTEST_SKIP() << "dunst is not installed";
  }
  constexpr QRgb kBeneath = 0xFF00FF00;
  // The window the user worked in, with the focus; an Enter there would press its button.
  const unsigned long beneath =
      Server->CreateClientWindow(QRect(100, 400, 300, 200), kBeneath, XServer::ClientWindow::Plain);
  Server->Focus(beneath);
  Scene scene{*Server, Home.path(), nullptr, 0, nullptr};
  screenCase.before(scene);
  const auto saver = StartSaver(QPoint(500, 400));
  ASSERT_FALSE(HasFailure());
  scene.saver = saver.get();
  screenCase.during(scene);
  QThread::msleep(500);
  const QImage shot = Server->Screenshot();
  EXPECT_TRUE(SaverShownAt(*Server, {}));
  // dunst draws a critical notification in red on dark red.
  for (const QRgb color : {kIntruder, kBeneath, QRgb(0xFFFF0000), QRgb(0xFF900000)}) {
    EXPECT_EQ(CountPixels(shot, color), 0) << "another program's colour " << std::hex << color;
  }
  ASSERT_TRUE(saver->Running()) << saver->ErrorOutput().toStdString();
  screenCase.input(scene);
  EXPECT_EQ(saver->WaitForExit(), 0) << saver->ErrorOutput().toStdString();
  EXPECT_EQ(Server->KeyPressesOn(beneath), 0) << "a key reached the window beneath";
  if (scene.window != 0) {
    EXPECT_EQ(Server->KeyPressesOn(scene.window), 0) << "a key reached the other program";
  }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, OwnsTheScreenOnEachDesktop,
                         ::testing::Combine(::testing::ValuesIn(kWindowManagers),
                                            ::testing::ValuesIn(kScreenCases)),
                         [](const auto& info) {
                           return DesktopName(std::get<0>(info.param)) + "_" +
                                  std::get<1>(info.param).name;
                         });

// Two monitors: the primary of 1024 x 768 and a second of 800 x 600 beside it.
struct MonitorLayout {
  const char* name;
  XServer::SecondMonitor second;
  QPoint primary;  // where the primary monitor begins
  QRect other;
};

constexpr MonitorLayout kLayouts[] = {
    {"second_right", XServer::SecondMonitor::Right, QPoint(0, 0), QRect(1024, 0, 800, 600)},
    {"second_left", XServer::SecondMonitor::Left, QPoint(800, 0), QRect(0, 0, 800, 600)},
};

bool AllOf(const QImage& image, QRgb color) {
  for (int y = 0; y < image.height(); y += 7) {
    for (int x = 0; x < image.width(); x += 7) {
      if (image.pixel(x, y) != color) return false;
    }
  }
  return true;
}

class OnTwoMonitors
    : public DesktopTest,
      public ::testing::WithParamInterface<std::tuple<WindowManagerKind, MonitorLayout>> {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    StartDesktop(XServer::TwoMonitors(QSize(1024, 768), QSize(800, 600), Layout().second),
                 std::get<0>(GetParam()));
    WriteSettings("[Config]\nScreenColor=8388608\n");  // navy
  }
  const MonitorLayout& Layout() const { return std::get<1>(GetParam()); }
  QPoint Middle() const { return Layout().primary + QPoint(500, 400); }
};

TEST_P(OnTwoMonitors, ClockOnThePrimaryOtherCoveredAndFivePixelsKeepIt) {
  Server->MovePointer(Middle());
  const auto saver = Start({QStringLiteral("/S")});
  const QRect primary(Layout().primary, QSize(1024, 768));
  ASSERT_TRUE(Server->WaitFor([&] {
    return CountPixels(Server->Screenshot(primary), QRect(312, 334, 400, 100), kClockBlue) > 500;
  })) << "the clock on the primary monitor";
  EXPECT_TRUE(Server->WaitFor([&] { return AllOf(Server->Screenshot(Layout().other), kNavy); }))
      << "the other monitor covered in the screen colour";
  // No shadow at the seam, on either side: a compositing manager may shadow an unmanaged window
  // that does not span the whole screen, and the cover's would darken the saver's edge.
  const int seam = Layout().other.x() == 0 ? Layout().other.right() + 1 : Layout().other.x();
  const QImage beside = Server->Screenshot(QRect(seam - 40, 0, 80, Layout().other.height()));
  EXPECT_EQ(CountPixels(beside, kNavy), beside.width() * beside.height());
  Server->MovePointer(Middle() + QPoint(5, -5));
  EXPECT_TRUE(StaysUp(*saver, Layout().primary));
  Server->MovePointer(Middle() + QPoint(-16, 0));
  EXPECT_EQ(saver->WaitForExit(), 0);
}

TEST_P(OnTwoMonitors, APanelOnTheOtherMonitorIsCovered) {
  constexpr QRgb kPanel = 0xFFFF00FF;
  const QRect panel(Layout().other.topLeft(), QSize(Layout().other.width(), 32));
  Server->CreateDock(panel, kPanel);
  ASSERT_TRUE(Server->WaitFor([&] { return CountPixels(Server->Screenshot(panel), kPanel) > 0; }));
  Server->MovePointer(Middle());
  const auto saver = Start({QStringLiteral("/S")});
  EXPECT_TRUE(Server->WaitFor([&] { return AllOf(Server->Screenshot(Layout().other), kNavy); }))
      << saver->ErrorOutput().toStdString();
  EXPECT_TRUE(Server->HoldsWhileItChanges(ClockArea(Layout().primary), [&] {
    return saver->Running() && CountPixels(Server->Screenshot(panel), kPanel) == 0;
  })) << "and it stays covered";
}

// The primary monitor grows under the saver: the window manager makes the saver as large, and the
// screen colour fills all of it. (With the other monitor on the left, mutter moves the focus as it
// rearranges them, which ends the saver.)
class OnResizedMonitors : public OnTwoMonitors {};

TEST_P(OnResizedMonitors, TheScreenColourFollowsTheMonitorsNewSize) {
  const auto saver = StartSaver(Middle(), Layout().primary);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(Server->ResizePrimaryMonitor(QSize(1152, 864)));
  // What the monitor gained, right of and below the old size, above where the band may stand.
  const QRect gained(Layout().primary.x() + 1024, 0, 128, 700);
  EXPECT_TRUE(Server->WaitFor([&] { return AllOf(Server->Screenshot(gained), kNavy); }))
      << saver->ErrorOutput().toStdString();
  EXPECT_TRUE(saver->Running());
}

TEST_P(OnTwoMonitors, AfterTestNoMonitorStaysCovered) {
  const auto program = Start({});
  ASSERT_TRUE(Server->WaitFor([&] { return !Server->WindowRect(kDialog).isEmpty(); }));
  ASSERT_TRUE(Server->WaitFor([&] {
    Server->MovePointer(Server->WindowRect(kDialog).topLeft() + QPoint(54, 382));
    return Server->TitleUnderPointer() == kDialog;
  }));
  Server->Click(1);
  ASSERT_TRUE(Server->WaitFor([&] { return AllOf(Server->Screenshot(Layout().other), kNavy); }));
  Server->TapKey("space");
  EXPECT_TRUE(Server->WaitFor([&] {
    const QImage other = Server->Screenshot(Layout().other);
    return CountPixels(other, kNavy) == 0;
  })) << "the cover went with the saver";
  EXPECT_TRUE(program->Running());
}

// A change of the monitors while the saver runs: the xrandr steps, where the saver's default
// picture of the primary then stands, and the monitor that must be covered in the screen colour.
struct MonitorChange {
  const char* name;
  std::vector<QStringList> steps;
  QRect primary;  // the default picture's place: clock in the middle, band at the bottom
  QRect other;    // empty when one monitor is left
};

const MonitorChange kMonitorChanges[] = {
    {"added",
     {{QStringLiteral("--output"), QStringLiteral("DUMMY1"), QStringLiteral("--mode"),
       QStringLiteral("lumarind800x600"), QStringLiteral("--right-of"), QStringLiteral("DUMMY0")}},
     QRect(0, 0, 1024, 768),
     QRect(1024, 0, 800, 600)},
    {"removed",
     {{QStringLiteral("--output"), QStringLiteral("DUMMY1"), QStringLiteral("--off")}},
     QRect(0, 0, 1024, 768),
     QRect()},
    {"resized",
     {{QStringLiteral("--output"), QStringLiteral("DUMMY0"), QStringLiteral("--mode"),
       QStringLiteral("lumarind800x600")}},
     QRect(0, 0, 800, 600),
     QRect(1024, 0, 800, 600)},
    {"made_primary",
     {{QStringLiteral("--output"), QStringLiteral("DUMMY1"), QStringLiteral("--primary")}},
     QRect(1024, 0, 800, 600),
     QRect(0, 0, 1024, 768)},
};

// The saver's default picture on a monitor of any size: the clock in the middle, some of the
// message in the band at the bottom.
bool SaverShownIn(XServer& server, const QRect& monitor) {
  const QImage shot = server.Screenshot(monitor);
  const QPoint middle(monitor.width() / 2, monitor.height() / 2);
  return CountPixels(shot, QRect(middle - QPoint(200, 50), QSize(400, 100)), kClockBlue) > 500 &&
         CountPixels(shot, QRect(0, monitor.height() - 42, monitor.width(), 42), kMessageCyan) > 20;
}

class FollowsTheMonitors
    : public DesktopTest,
      public ::testing::WithParamInterface<std::tuple<WindowManagerKind, MonitorChange>> {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    auto server = XServer::TwoMonitors(QSize(1024, 768), QSize(800, 600));
    // The primary monitor may take the other's size. The mode is given to it before the window
    // manager starts: mutter arranges the monitors its own way again when an output's modes change.
    if (server->Running()) {
      ASSERT_TRUE(server->Xrandr({QStringLiteral("--addmode"), QStringLiteral("DUMMY0"),
                                  QStringLiteral("lumarind800x600")}));
    }
    StartDesktop(std::move(server), std::get<0>(GetParam()));
    WriteSettings("[Config]\nScreenColor=8388608\n");  // navy
  }
};

TEST_P(FollowsTheMonitors, CoversEveryMonitorLaysOutAgainAndTheChangeIsNoMove) {
  const MonitorChange& change = std::get<1>(GetParam());
  if (QString::fromLatin1(change.name) == u"added") {
    ASSERT_TRUE(Server->Xrandr(
        {QStringLiteral("--output"), QStringLiteral("DUMMY1"), QStringLiteral("--off")}));
  }
  const QPoint pointer(500, 400);
  Server->MovePointer(pointer);
  const auto saver = Start({QStringLiteral("/S")});
  ASSERT_TRUE(Server->WaitFor([&] { return SaverShownIn(*Server, QRect(0, 0, 1024, 768)); }))
      << saver->ErrorOutput().toStdString();
  for (const QStringList& step : change.steps) ASSERT_TRUE(Server->Xrandr(step));
  // Within a second every monitor is covered again, the picture laid out for the new primary.
  EXPECT_TRUE(Server->WaitFor([&] { return SaverShownIn(*Server, change.primary); }, 1000));
  if (!change.other.isEmpty()) {
    EXPECT_TRUE(Server->WaitFor(
        [&] {
          const QImage other = Server->Screenshot(change.other);
          return CountPixels(other, kNavy) == other.width() * other.height();
        },
        1000))
        << "the other monitor covered";
  }
  const QPoint middle = change.primary.center();
  const QRect clock(middle - QPoint(200, 50), QSize(400, 100));
  const auto staysUp = [&] {
    return Server->HoldsWhileItChanges(clock, [&] {
      return saver->Running() && CountPixels(Server->Screenshot(clock), kClockBlue) > 500;
    });
  };
  EXPECT_TRUE(staysUp()) << "the change itself is no move";
  // The server may have moved the pointer off a monitor while it changed; moves count from there.
  const QPoint start = Server->Pointer();
  Server->MovePointer(start + QPoint(15, -15));
  EXPECT_TRUE(staysUp());
  Server->MovePointer(start + QPoint(16, 0));
  EXPECT_EQ(saver->WaitForExit(), 0);
}

const auto kMonitorCaseName = [](const auto& info) {
  return DesktopName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
};

INSTANTIATE_TEST_SUITE_P(WindowManagers, FollowsTheMonitors,
                         ::testing::Combine(::testing::Values(kWindowManagers[0],
                                                              kWindowManagers[5]),
                                            ::testing::ValuesIn(kMonitorChanges)),
                         kMonitorCaseName);

// Two window managers that place and stack full-screen windows in their own ways.
INSTANTIATE_TEST_SUITE_P(WindowManagers, OnTwoMonitors,
                         ::testing::Combine(::testing::Values(kWindowManagers[0],
                                                              kWindowManagers[5]),
                                            ::testing::ValuesIn(kLayouts)),
                         [](const auto& info) {
                           return DesktopName(std::get<0>(info.param)) + "_" +
                                  std::get<1>(info.param).name;
                         });

INSTANTIATE_TEST_SUITE_P(WindowManagers, OnResizedMonitors,
                         ::testing::Combine(::testing::Values(kWindowManagers[0],
                                                              kWindowManagers[5]),
                                            ::testing::Values(kLayouts[0])),
                         [](const auto& info) { return DesktopName(std::get<0>(info.param)); });

}  // namespace
