// A clock that moves only when told to: Advance fires every timer that falls due on the way, each
// at its own time, in time order. Tests use it to run seconds of timer ticks in no time.
#pragma once

#include <limits>
#include <map>

#include "Clock.h"

class VirtualClock : public Clock {
 public:
  explicit VirtualClock(QDateTime start = QDateTime(QDate(2026, 12, 22), QTime(13, 5, 9)),
                        int capacity = std::numeric_limits<int>::max());

  QDateTime Now() const override { return FNow; }
  // Moves with Advance only; SetNow leaves it where it is.
  qint64 SteadyMs() const override { return FSteady; }
  TimerId StartTimer(unsigned interval, std::function<void()> tick) override;
  void StopTimer(TimerId id) override;

  void Advance(qint64 milliseconds);
  void SetNow(const QDateTime& now) { FNow = now; }
  // How many timers are held now, and how many may be held at once.
  int ActiveTimers() const { return int(FTimers.size()); }
  void SetCapacity(int capacity) { FCapacity = capacity; }

 private:
  struct Timer {
    qint64 interval;
    qint64 due;
    std::function<void()> tick;
  };

  QDateTime FNow;
  qint64 FSteady = 0;
  int FCapacity;
  int FNextId = 1;
  std::map<TimerId, Timer> FTimers;
};
