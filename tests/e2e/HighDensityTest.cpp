// The saver at twice the pixel density: the same layout in logical pixels, and text drawn at the
// screen's full resolution rather than enlarged from a half-resolution picture.
#include <gtest/gtest.h>

#include "tests/e2e/XServer.h"
#include "tests/support/Fixtures.h"

namespace {

// Where pixel 2k differs from pixel 2k + 1. A picture enlarged twofold has none: every pixel comes
// as a pair.
int SplitPairs(const QImage& image) {
  int split = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x + 1 < image.width(); x += 2)
      split += image.pixel(x, y) != image.pixel(x + 1, y);
  }
  return split;
}

class HighDensityTest : public IsolatedTest {};

TEST_F(HighDensityTest, SameLayoutSharpText) {
  XServer server(QSize(2048, 1536));
  QProcessEnvironment scale;
  scale.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
  server.MovePointer(QPoint(1000, 800));
  ProgramProcess saver(server, ConfigDir(), RuntimeDir(), {QStringLiteral("/S")}, scale);
  // In logical pixels the clock is 96 tall around the middle of 1024 × 768, the band 42 tall at
  // the bottom: twice that on this screen.
  const QRect clock(0, 2 * (384 - 48), 2048, 2 * 96);
  const QRect band(0, 1536 - 2 * 42, 2048, 2 * 42);
  ASSERT_TRUE(server.WaitFor([&] {
    return CountPixels(server.Screenshot(clock), kClockBlue) > 5000 &&
           CountPixels(server.Screenshot(band), kMessageCyan) > 100;
  })) << saver.ErrorOutput().toStdString();
  const QImage shot = server.Screenshot();
  EXPECT_EQ(CountPixels(shot.copy(0, 0, 2048, clock.top()), kClockBlue), 0)
      << "nothing of the clock above it";
  EXPECT_EQ(CountPixels(shot.copy(0, 0, 2048, band.top()), kMessageCyan), 0)
      << "the message only in the band";
  EXPECT_GT(SplitPairs(server.Screenshot(clock)), 200) << "clock edges drawn at full resolution";
  EXPECT_GT(SplitPairs(server.Screenshot(band)), 20) << "band text drawn at full resolution";
  server.TapKey("a");
  EXPECT_EQ(saver.WaitForExit(), 0);
}

}  // namespace
