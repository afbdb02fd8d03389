#include "Clock.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace {

// Timers of the kernel (timerfd) watched by the event loop. Their period stays steady at 1 ms,
// where Qt's own timers drift, which the running label's fastest steps need. A wake after several
// periods gives one tick, as a message-driven timer does. A stopped timer's descriptor and
// notifier are kept for the next timer started: controls stop and start theirs often, and a
// descriptor made and closed each time costs system calls and the event loop's bookkeeping.
class SystemClock final : public Clock {
 public:
  ~SystemClock() override {
    for (const std::unique_ptr<Slot>& slot : FSlots) {
      delete slot->notifier;
      ::close(slot->fd);
    }
  }

  QDateTime Now() const override { return QDateTime::currentDateTime(); }

  qint64 SteadyMs() const override {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  }

  TimerId StartTimer(unsigned interval, std::function<void()> tick) override {
    Slot* slot = IdleSlot();
    if (slot == nullptr) return 0;
    itimerspec period{};
    period.it_interval.tv_sec = time_t(interval / 1000);
    period.it_interval.tv_nsec = long(interval % 1000) * 1000000L;
    period.it_value = period.it_interval;
    if (::timerfd_settime(slot->fd, 0, &period, nullptr) != 0) return 0;
    slot->id = FNextId++;
    slot->tick = std::move(tick);
    slot->notifier->setEnabled(true);
    FTimers[slot->id] = slot;
    return slot->id;
  }

  void StopTimer(TimerId id) override {
    const auto found = FTimers.find(id);
    if (found == FTimers.end()) return;
    Slot* slot = found->second;
    FTimers.erase(found);
    const itimerspec disarmed{};
    ::timerfd_settime(slot->fd, 0, &disarmed, nullptr);
    std::uint64_t expirations = 0;  // one that came before the stop is not the next timer's
    [[maybe_unused]] const ssize_t drained = ::read(slot->fd, &expirations, sizeof expirations);
    slot->notifier->setEnabled(false);
    slot->id = 0;
    // Not destroyed here: the tick that stops its own timer runs from a copy of it.
    slot->tick = nullptr;
    FIdle.push_back(slot);
  }

 private:
  struct Slot {
    int fd;
    QSocketNotifier* notifier;
    TimerId id = 0;  // 0 while idle
    std::function<void()> tick;
  };

  // A stopped timer's slot, else a new one; null when the kernel gives no timer.
  Slot* IdleSlot() {
    if (!FIdle.empty()) {
      Slot* slot = FIdle.back();
      FIdle.pop_back();
      return slot;
    }
    const int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0) return nullptr;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    notifier->setEnabled(false);
    FSlots.push_back(std::make_unique<Slot>(Slot{fd, notifier, 0, {}}));
    Slot* slot = FSlots.back().get();
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [slot] {
      std::uint64_t expirations = 0;
      if (::read(slot->fd, &expirations, sizeof expirations) != sizeof expirations) return;
      if (slot->id == 0) return;
      // A copy, since the tick may stop its own timer.
      const std::function<void()> tick = slot->tick;
      tick();
    });
    return slot;
  }

  std::vector<std::unique_ptr<Slot>> FSlots;
  std::vector<Slot*> FIdle;
  std::map<TimerId, Slot*> FTimers;
  TimerId FNextId = 1;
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
