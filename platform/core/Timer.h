// A message-driven timer component. It holds a system timer only while it is enabled, has a
// non-zero interval and a tick handler; a new interval restarts the countdown of a running timer,
// and a tick that was due when the timer was disabled is dropped.
#pragma once

#include <QObject>
#include <cstdint>

#include "Clock.h"
#include "Events.h"

class TTimer : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
  Q_PROPERTY(int Interval READ Interval WRITE SetInterval)
  Q_PROPERTY(TNotifyEvent OnTimer READ OnTimer WRITE SetOnTimer)
 public:
  explicit TTimer(QObject* owner = nullptr);
  ~TTimer() override;

  bool Enabled() const { return FEnabled; }
  // Raise EOutOfResources "Not enough timers available" when a system timer is needed and none can
  // be had; the new value is kept all the same.
  void SetEnabled(bool value);
  // Milliseconds, an unsigned 16-bit count; 0 stops the timer. Wider values keep their low 16 bits.
  std::uint16_t Interval() const { return FInterval; }
  void SetInterval(int value);
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(TNotifyEvent value);

  bool HoldsSystemTimer() const { return FTimerId != 0; }

 private:
  void UpdateTimer();
  void Tick();

  bool FEnabled = true;
  std::uint16_t FInterval = 1000;
  TNotifyEvent FOnTimer;
  Clock::TimerId FTimerId = 0;
  Clock* FClock = nullptr;  // the clock that holds FTimerId
};
