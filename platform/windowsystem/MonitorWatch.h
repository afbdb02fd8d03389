// Tells when the monitors change: one added or removed, resized or moved, or another made primary.
// A new arrangement may come as several notices, some of them of a state on the way (a monitor
// gone for a moment while its mode changes). The handler runs at each, at once, before the events
// that follow the change are handled (a pointer the server moved off a monitor that went), and
// once more when the notices have settled.
#pragma once

#include <QObject>
#include <QSize>
#include <QTimer>
#include <functional>

class QScreen;

class MonitorWatch : public QObject {
 public:
  MonitorWatch();

  // The handler runs after each change, while the watch is on.
  void Start(std::function<void()> changed);
  void Stop();

  // Whether the X server's screen changed size since the last notice, while the watch is on. The
  // server sends the events a change causes (the pointer it moves off a monitor that went) before
  // the change's own notice; asked at such an event, this tells it from the user's input. Asking
  // takes the new size as known, so only the events up to the notice count as the change's.
  bool ChangeUnderway();

 private:
  void Follow(QScreen* screen);
  void Changed();

  std::function<void()> FChanged;
  QTimer FSettled;
  QSize FServerScreen;
};
