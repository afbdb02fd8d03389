/*
 * Setters that change a value go through UpdateTimer, which stops the held timer and starts
 * another only if the settings still call for one; the clock then calls Tick.
 */
#include "Timer.h"

#include "ErrorReport.h"
#include "Exceptions.h"

TTimer::TTimer(QObject* owner) : QObject(owner) {}

TTimer::~TTimer() {
  if (FTimerId != 0) FClock->StopTimer(FTimerId);
}

void TTimer::SetEnabled(bool value) {
  if (FEnabled == value) return;
  FEnabled = value;
  UpdateTimer();
}

void TTimer::SetInterval(int value) {
  // 65536 becomes 0 and stops the timer.
  const auto interval = static_cast<std::uint16_t>(value);
  if (FInterval == interval) return;
  FInterval = interval;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent value) {
  FOnTimer = std::move(value);
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  if (FTimerId != 0) {
    FClock->StopTimer(FTimerId);
    FTimerId = 0;
  }
  if (!FEnabled || FInterval == 0 || !FOnTimer) return;
  // Kept so that the id is later stopped on the clock that issued it.
  FClock = &CurrentClock();
  FTimerId = FClock->StartTimer(FInterval, [this] { Tick(); });
  if (FTimerId == 0) throw EOutOfResources(QStringLiteral("Not enough timers available"));
}

void TTimer::Tick() {
  if (!FEnabled || !FOnTimer) return;
  // A copy, since the handler may replace itself or free the timer.
  const TNotifyEvent handler = FOnTimer;
  CallGuarded([&] { handler(this); });
}
