#include "MonitorWatch.h"

#include <QGuiApplication>
#include <QScreen>

MonitorWatch::MonitorWatch() {
  FSettle.setSingleShot(true);
  // A new arrangement reaches the program as several notices (a screen removed, another made
  // primary, a size changed); they are taken together once the events waiting have been handled.
  FSettle.setInterval(0);
  connect(&FSettle, &QTimer::timeout, this, [this] {
    if (FChanged) FChanged();
  });
  if (qGuiApp == nullptr) return;
  const auto changed = [this] {
    if (FChanged) FSettle.start();
  };
  connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, changed](QScreen* screen) {
    Follow(screen);
    changed();
  });
  connect(qGuiApp, &QGuiApplication::screenRemoved, this, changed);
  connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, changed);
  for (QScreen* screen : QGuiApplication::screens()) Follow(screen);
}

void MonitorWatch::Follow(QScreen* screen) {
  connect(screen, &QScreen::geometryChanged, this, [this] {
    if (FChanged) FSettle.start();
  });
}

void MonitorWatch::Start(std::function<void()> changed) { FChanged = std::move(changed); }

void MonitorWatch::Stop() {
  FChanged = nullptr;
  FSettle.stop();
}
