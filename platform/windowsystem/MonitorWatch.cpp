#include "MonitorWatch.h"

#include <QGuiApplication>
#include <QScreen>

MonitorWatch::MonitorWatch() {
  FSettled.setSingleShot(true);
  FSettled.setInterval(0);
  connect(&FSettled, &QTimer::timeout, this, [this] {
    if (FChanged) FChanged();
  });
  if (qGuiApp == nullptr) return;
  connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
    Follow(screen);
    Changed();
  });
  connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { Changed(); });
  connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] { Changed(); });
  for (QScreen* screen : QGuiApplication::screens()) Follow(screen);
}

void MonitorWatch::Follow(QScreen* screen) {
  connect(screen, &QScreen::geometryChanged, this, [this] { Changed(); });
}

void MonitorWatch::Changed() {
  if (!FChanged) return;
  FChanged();
  FSettled.start();
}

void MonitorWatch::Stop() {
  FChanged = nullptr;
  FSettled.stop();
}
