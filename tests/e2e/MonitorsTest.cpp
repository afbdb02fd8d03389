// The saver on a desktop of two monitors: the primary one shows it, the other is covered in the
// screen colour, and the pointer's distance is measured across both.
#include <gtest/gtest.h>
#include <signal.h>

#include <QStandardPaths>

#include "tests/e2e/XServer.h"
#include "tests/support/Fixtures.h"

namespace {

constexpr QRect kPrimary(0, 0, 1024, 768);
constexpr QRect kSecond(1024, 0, 800, 600);

bool AllOf(const QImage& image, QRgb color) {
  for (int y = 0; y < image.height(); y += 7) {
    for (int x = 0; x < image.width(); x += 7) {
      if (image.pixel(x, y) != color) return false;
    }
  }
  return true;
}

class MonitorsTest : public IsolatedTest {
 protected:
  void SetUp() override {
    IsolatedTest::SetUp();
    if (QStandardPaths::findExecutable(QStringLiteral("Xorg")).isEmpty()) {
      GTEST_SKIP() << "need Xorg for a second monitor, which is not installed";
    }
    Server = XServer::TwoMonitors(kPrimary.size(), kSecond.size());
    ASSERT_TRUE(Server->Running()) << "Xorg with the dummy driver did not start";
  }

  void StartSaver(const QByteArray& settings) {
    WriteSettings("[Config]\n" + settings);
    Saver = std::make_unique<ProgramProcess>(*Server, ConfigDir(), RuntimeDir(),
                                             QStringList{QStringLiteral("/S")});
    ASSERT_TRUE(Server->WaitFor([&] {
      const QImage middle = Server->Screenshot(QRect(300, 340, 424, 90));
      return !AllOf(middle, middle.pixel(0, 0));
    })) << Saver->ErrorOutput().toStdString();
  }

  std::unique_ptr<XServer> Server;
  std::unique_ptr<ProgramProcess> Saver;
};

TEST_F(MonitorsTest, SecondMonitorCoveredAndDistanceMeasuredAcrossBoth) {
  Server->MovePointer(QPoint(1012, 300));
  StartSaver("ScreenColor=8388608\n");  // navy
  constexpr QRgb kNavy = 0xFF000080;
  EXPECT_TRUE(Server->WaitFor([&] { return AllOf(Server->Screenshot(kSecond), kNavy); }));
  EXPECT_EQ(Server->Screenshot(kPrimary).pixel(5, 5), kNavy);

  // Fifteen pixels right, onto the second monitor: still within the rule.
  Server->MovePointer(QPoint(1027, 300));
  EXPECT_TRUE(Server->HoldsWhileItChanges(QRect(312, 334, 400, 100), [&] {
    return Saver->Running() && AllOf(Server->Screenshot(kSecond), kNavy);
  })) << "the saver stays up";
  Server->MovePointer(QPoint(1028, 300));
  EXPECT_EQ(Saver->WaitForExit(), 0);
}

// The focus on its way back to the saver may pass the cover of another monitor, as a window
// manager mapping both gives it: the saver had the focus all along.
TEST_F(MonitorsTest, FocusThroughACoverAndBackKeepsIt) {
  Server->MovePointer(QPoint(500, 400));
  StartSaver("ScreenColor=8388608\n");  // navy
  ASSERT_TRUE(Server->WaitFor([&] { return AllOf(Server->Screenshot(kSecond), 0xFF000080); }));
  for (int i = 0; i < 5; ++i) Server->FlickerFocus(kSecond.center());
  EXPECT_TRUE(
      Server->HoldsWhileItChanges(QRect(312, 334, 400, 100), [&] { return Saver->Running(); }));
}

// A hack draws into its window alone: the daemon covers the monitors.
TEST_F(MonitorsTest, HackInAWindowLeavesTheOtherMonitorAlone) {
  WriteSettings("[Config]\nScreenColor=8388608\n");  // navy
  const QRect area(100, 50, 640, 480);
  const unsigned long window = Server->CreateWindow(area);
  ProgramProcess hack(*Server, ConfigDir(), RuntimeDir(),
                      {QStringLiteral("--window-id"), QString::number(window)});
  const QRect clock(area.x(), area.y() + area.height() / 3, area.width(), area.height() / 3);
  ASSERT_TRUE(Server->WaitFor([&] {
    return CountPixels(Server->Screenshot(clock), kClockBlue) > 300;
  })) << hack.ErrorOutput().toStdString();
  EXPECT_TRUE(Server->HoldsWhileItChanges(clock, [&] {
    return hack.Running() && CountPixels(Server->Screenshot(kSecond), 0xFF000080) == 0;
  })) << "the other monitor is not covered";
  hack.Signal(SIGTERM);
  EXPECT_EQ(hack.WaitForEndingSignal(), SIGTERM);
}

TEST_F(MonitorsTest, CoverFollowsTheRandomScreenColour) {
  Server->MovePointer(QPoint(500, 400));
  StartSaver("RandomCB=1\n");
  QRgb first = 0;
  int changes = 0;
  // The two monitors show one colour, whichever it is at the moment.
  EXPECT_TRUE(Server->WaitFor(
      [&] {
        const QRgb primary = Server->Screenshot(QRect(5, 5, 1, 1)).pixel(0, 0);
        const QRgb second = Server->Screenshot(QRect(1100, 5, 1, 1)).pixel(0, 0);
        if (primary != second) return false;
        if (first == 0) first = primary;
        if (primary != first) ++changes;
        return changes > 0;
      },
      15000));
  EXPECT_TRUE(Saver->Running());
}

}  // namespace
