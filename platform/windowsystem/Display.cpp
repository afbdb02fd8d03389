/*
 * Reads the platform from the environment and, when it is xcb, tries a connection of its own to
 * the X server. The constructor leaves either an open connection or a problem text, and neither on
 * other platforms.
 */
#include "Display.h"

#include <xcb/xcb.h>

QString PlatformName() {
  const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
  if (platform.isEmpty()) return QStringLiteral("xcb");
  // "xcb:a=b" gives "xcb".
  return platform.section(u':', 0, 0);
}

DisplayProbe::DisplayProbe() {
  if (PlatformName() != u"xcb") return;
  const QByteArray display = qgetenv("DISPLAY");
  if (display.isEmpty()) {
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    FProblem = wayland.isEmpty()
                   ? QStringLiteral("DISPLAY is not set, nor WAYLAND_DISPLAY")
                   : QStringLiteral("DISPLAY is not set; the Wayland display %1 needs XWayland")
                         .arg(wayland);
    return;
  }
  FConnection = xcb_connect(display.constData(), nullptr);
  // xcb_connect does not return null on failure; only the error state tells.
  if (xcb_connection_has_error(FConnection) != 0) {
    FProblem = QStringLiteral("no X server answers at %1").arg(QString::fromLocal8Bit(display));
    Release();
  }
}

DisplayProbe::~DisplayProbe() { Release(); }

void DisplayProbe::Release() {
  // A failed connection is an object of its own that needs freeing too.
  if (FConnection != nullptr) xcb_disconnect(FConnection);
  // Cleared so that the destructor does not disconnect again after an earlier Release.
  FConnection = nullptr;
}
