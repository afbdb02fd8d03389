// The system clock's kernel timers, on the real event loop: a timer stopped and started again, as
// controls do at every frame or step, ticks as before and costs no new descriptor.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <functional>

#include "platform/core/Clock.h"

namespace {

int OpenDescriptors() {
  return int(QDir(QStringLiteral("/proc/self/fd"))
                 .entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files)
                 .size());
}

// Runs the event loop until the condition holds or 5 s have gone by.
bool RunUntil(const std::function<bool()>& condition) {
  QElapsedTimer waited;
  waited.start();
  while (!condition() && waited.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return condition();
}

TEST(SystemClockTest, ATimerStartedAgainReusesTheStoppedOnesDescriptorAndTicks) {
  Clock& clock = CurrentClock();
  Clock::TimerId warm = clock.StartTimer(1, [] {});
  clock.StopTimer(warm);
  const int open = OpenDescriptors();

  int ticks = 0;
  for (int restart = 0; restart < 100; ++restart) {
    const Clock::TimerId id = clock.StartTimer(1, [&ticks] { ++ticks; });
    ASSERT_NE(id, 0);
    clock.StopTimer(id);
  }
  EXPECT_EQ(OpenDescriptors(), open);

  const Clock::TimerId id = clock.StartTimer(1, [&] { ++ticks; });
  EXPECT_TRUE(RunUntil([&] { return ticks >= 3; }));
  clock.StopTimer(id);
}

TEST(SystemClockTest, AnExpiryDueBeforeTheStopIsNotTheNextTimersTick) {
  Clock& clock = CurrentClock();
  const Clock::TimerId early = clock.StartTimer(1, [] {});
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 5) {
  }  // the kernel has counted expiries by now, and the loop has not read them
  clock.StopTimer(early);
  int ticks = 0;
  const Clock::TimerId late = clock.StartTimer(10000, [&ticks] { ++ticks; });
  for (int round = 0; round < 10; ++round) QCoreApplication::processEvents();
  EXPECT_EQ(ticks, 0);
  clock.StopTimer(late);
}

TEST(SystemClockTest, ATickMayStopItsOwnTimerAndStartAnother) {
  Clock& clock = CurrentClock();
  int first = 0;
  int second = 0;
  Clock::TimerId next = 0;
  Clock::TimerId id = 0;
  id = clock.StartTimer(1, [&] {
    ++first;
    clock.StopTimer(id);
    next = clock.StartTimer(1, [&] { ++second; });
  });
  EXPECT_TRUE(RunUntil([&] { return second >= 2; }));
  EXPECT_EQ(first, 1);
  clock.StopTimer(next);
}

}  // namespace
