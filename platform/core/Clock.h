// The source of the date and time and of periodic timers. The program runs on the system clock;
// tests put a virtual clock in its place and drive it, so nothing that depends on time waits for
// it.
#pragma once

#include <QDateTime>
#include <functional>

class Clock {
 public:
  using TimerId = int;  // 0 names no timer

  virtual ~Clock() = default;
  // The local date and time.
  virtual QDateTime Now() const = 0;
  // Milliseconds on a count that only ever moves forward, whatever is done to the date and time:
  // for measuring how long something lasted.
  virtual qint64 SteadyMs() const = 0;
  // A periodic tick every interval milliseconds (interval > 0), delivered on the user-interface
  // thread; 0 when no timer can be had.
  virtual TimerId StartTimer(unsigned interval, std::function<void()> tick) = 0;
  virtual void StopTimer(TimerId id) = 0;
};

// The clock in use: the system clock unless a ClockOverride is alive.
Clock& CurrentClock();

// Puts a clock in place of the current one for its own lifetime.
class ClockOverride {
 public:
  explicit ClockOverride(Clock& clock);
  ~ClockOverride();
  ClockOverride(const ClockOverride&) = delete;
  ClockOverride& operator=(const ClockOverride&) = delete;

 private:
  Clock* FPrevious;
};
