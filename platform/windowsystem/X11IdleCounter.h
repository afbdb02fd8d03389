// The idle time of an X server that is not XWayland: the SYNC extension's IDLETIME counter, with
// an alarm where the watch's timeout falls. The server wakes the program only when an alarm
// fires; nothing polls.
#pragma once

#include <xcb/sync.h>
#include <xcb/xcb.h>

#include "IdleMechanism.h"
#include "IdleSource.h"
#include "X11Link.h"

class QSocketNotifier;

class X11IdleCounter : public IdleSource {
  Q_OBJECT

 public:
  // What the X server at DISPLAY offers: whether it answers, is XWayland, has the counter, and
  // whether an xscreensaver daemon runs on it. The connection stays open for the source; none when
  // no server answers.
  static X11Link Probe(SessionFacts& facts);

  // Watches the counter over the connection, which it takes over; Ready() says whether the counter
  // was found there.
  explicit X11IdleCounter(X11Link connection, QObject* parent = nullptr);

  bool Ready() const { return FCounter != XCB_NONE; }
  void Watch(std::chrono::milliseconds timeout) override;

 private:
  void ReadEvents();
  void DestroyAlarms();
  xcb_sync_alarm_t CreateAlarm(std::chrono::milliseconds value, xcb_sync_testtype_t test);

  X11Link FConnection;
  xcb_sync_counter_t FCounter = XCB_NONE;
  uint8_t FAlarmEvent = 0;
  xcb_sync_alarm_t FIdleAlarm = XCB_NONE;
  xcb_sync_alarm_t FResetAlarm = XCB_NONE;
  std::chrono::milliseconds FTimeout{0};
  QSocketNotifier* FNotifier = nullptr;
};
