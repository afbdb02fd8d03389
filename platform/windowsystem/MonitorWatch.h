// Tells when the monitors change: one added or removed, resized or moved, or another made primary.
// A new arrangement may come as several notices, some of them of a state on the way (a monitor
// gone for a moment while its mode changes). The handler runs at each, at once, before the events
// that follow the change are handled (a pointer the server moved off a monitor that went), and
// once more when the notices have settled.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class QScreen;

class MonitorWatch : public QObject {
 public:
  MonitorWatch();

  // The handler runs after each change, while the watch is on.
  void Start(std::function<void()> changed) { FChanged = std::move(changed); }
  void Stop();

 private:
  void Follow(QScreen* screen);
  void Changed();

  std::function<void()> FChanged;
  QTimer FSettled;
};
