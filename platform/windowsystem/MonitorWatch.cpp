#include "MonitorWatch.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>

#include "X11Connection.h"

namespace {

// The size of the X server's screen as the server has it now, not as Qt last heard of it; empty
// when the program does not run on X11 or the server does not answer.
QSize ServerScreenSize() {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return {};
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, screen->root), nullptr);
  if (geometry == nullptr) return {};
  const QSize size(geometry->width, geometry->height);
  std::free(geometry);
  return size;
}

}  // namespace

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

void MonitorWatch::Start(std::function<void()> changed) {
  FChanged = std::move(changed);
  FServerScreen = ServerScreenSize();
}

void MonitorWatch::Changed() {
  if (!FChanged) return;
  FServerScreen = ServerScreenSize();
  FChanged();
  FSettled.start();
}

void MonitorWatch::Stop() {
  FChanged = nullptr;
  FSettled.stop();
}

bool MonitorWatch::ChangeUnderway() {
  if (!FChanged) return false;
  const QSize now = ServerScreenSize();
  if (now == FServerScreen) return false;
  FServerScreen = now;
  return true;
}
