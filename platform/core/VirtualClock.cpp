/*
 * Holds timers by id and fires them from Advance, which sets FNow to each due time before the tick
 * runs. The search starts afresh after every tick, so ticks may start or stop timers.
 */
#include "VirtualClock.h"

#include <algorithm>

VirtualClock::VirtualClock(QDateTime start, int capacity)
    : FNow(std::move(start)), FCapacity(capacity) {}

Clock::TimerId VirtualClock::StartTimer(unsigned interval, std::function<void()> tick) {
  if (ActiveTimers() >= FCapacity) return 0;
  const TimerId id = FNextId++;
  FTimers[id] = Timer{qint64(interval), FNow.toMSecsSinceEpoch() + interval, std::move(tick)};
  return id;
}

void VirtualClock::StopTimer(TimerId id) { FTimers.erase(id); }

void VirtualClock::Advance(qint64 milliseconds) {
  const qint64 target = FNow.toMSecsSinceEpoch() + milliseconds;
  for (;;) {
    // The earliest timer due by the target; among equals the one started first.
    auto next = FTimers.end();
    for (auto it = FTimers.begin(); it != FTimers.end(); ++it) {
      if (it->second.due <= target &&
          (next == FTimers.end() || it->second.due < next->second.due)) {
        next = it;
      }
    }
    if (next == FTimers.end()) break;
    // SetNow may have moved FNow past the due time; steady time must not run backwards.
    FSteady += std::max<qint64>(0, next->second.due - FNow.toMSecsSinceEpoch());
    FNow = QDateTime::fromMSecsSinceEpoch(next->second.due);
    // Interval 100 advanced by 250 fires at 100 and 200, then waits for 300.
    next->second.due += next->second.interval;
    // A copy, since the tick may stop its own timer.
    const std::function<void()> tick = next->second.tick;
    tick();
  }
  FSteady += std::max<qint64>(0, target - FNow.toMSecsSinceEpoch());
  FNow = QDateTime::fromMSecsSinceEpoch(target);
}
