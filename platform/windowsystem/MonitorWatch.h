// Tells when the monitors change: one added or removed, resized or moved, or another made primary.
// The changes one step of the display's configuration makes come as one notice.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class QScreen;

class MonitorWatch : public QObject {
 public:
  MonitorWatch();

  // The handler runs from the event loop after each change, while the watch is on.
  void Start(std::function<void()> changed);
  void Stop();

 private:
  void Follow(QScreen* screen);

  std::function<void()> FChanged;
  QTimer FSettle;
};
