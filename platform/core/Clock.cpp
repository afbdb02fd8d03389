#include "Clock.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cstdint>
#include <map>

namespace {

// Timers of the kernel (timerfd) watched by the event loop. Their period stays steady at 1 ms,
// where Qt's own timers drift, which the running label's fastest steps need. A wake after several
// periods gives one tick, as a message-driven timer does.
class SystemClock final : public Clock {
 public:
  ~SystemClock() override {
    while (!FTimers.empty()) StopTimer(FTimers.begin()->first);
  }

  QDateTime Now() const override { return QDateTime::currentDateTime(); }

  TimerId StartTimer(unsigned interval, std::function<void()> tick) override {
    const int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0) return 0;
    itimerspec period{};
    period.it_interval.tv_sec = time_t(interval / 1000);
    period.it_interval.tv_nsec = long(interval % 1000) * 1000000L;
    period.it_value = period.it_interval;
    if (::timerfd_settime(fd, 0, &period, nullptr) != 0) {
      ::close(fd);
      return 0;
    }
    const TimerId id = FNextId++;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this, id, fd, notifier] {
      std::uint64_t expirations = 0;
      if (::read(fd, &expirations, sizeof expirations) != sizeof expirations) return;
      const auto found = FTimers.find(id);
      if (found == FTimers.end()) return;
      // A copy, since the tick may stop its own timer.
      const std::function<void()> tick = found->second.tick;
      FDispatching = notifier;
      tick();
      FDispatching = nullptr;
    });
    FTimers[id] = Timer{fd, notifier, std::move(tick)};
    return id;
  }

  void StopTimer(TimerId id) override {
    const auto found = FTimers.find(id);
    if (found == FTimers.end()) return;
    QSocketNotifier* notifier = found->second.notifier;
    notifier->setEnabled(false);
    // The notifier whose signal is running now goes once the loop is back.
    if (notifier == FDispatching) {
      notifier->deleteLater();
    } else {
      delete notifier;
    }
    ::close(found->second.fd);
    FTimers.erase(found);
  }

 private:
  struct Timer {
    int fd;
    QSocketNotifier* notifier;
    std::function<void()> tick;
  };
  std::map<TimerId, Timer> FTimers;
  TimerId FNextId = 1;
  QSocketNotifier* FDispatching = nullptr;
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
