#include "Clock.h"

#include <QObject>
#include <QTimerEvent>
#include <map>

namespace {

// Qt's timers, precise to the millisecond, since the running label steps down to 1 ms.
class SystemClock final : public QObject, public Clock {
 public:
  QDateTime Now() const override { return QDateTime::currentDateTime(); }

  TimerId StartTimer(unsigned interval, std::function<void()> tick) override {
    const int id = startTimer(int(interval), Qt::PreciseTimer);
    if (id != 0) FTicks[id] = std::move(tick);
    return id;
  }

  void StopTimer(TimerId id) override {
    if (FTicks.erase(id) != 0) killTimer(id);
  }

 protected:
  void timerEvent(QTimerEvent* event) override {
    const auto found = FTicks.find(event->timerId());
    if (found == FTicks.end()) return;
    // A copy, since the tick may stop its own timer.
    const std::function<void()> tick = found->second;
    tick();
  }

 private:
  std::map<int, std::function<void()>> FTicks;
};

Clock* gOverride = nullptr;

}  // namespace

Clock& CurrentClock() {
  if (gOverride != nullptr) return *gOverride;
  static SystemClock system;
  return system;
}

ClockOverride::ClockOverride(Clock& clock) : FPrevious(gOverride) { gOverride = &clock; }

ClockOverride::~ClockOverride() { gOverride = FPrevious; }
