/*
 * Tells which Qt platform plugin the environment asks for and, if that is xcb, tries a connection
 * to the X server; a null string means no problem was found.
 */
#include "Display.h"

#include <xcb/xcb.h>

QString PlatformName() {
  const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
  if (platform.isEmpty()) return QStringLiteral("xcb");
  return platform.section(u':', 0, 0);
}

QString DisplayProblem() {
  if (PlatformName() != u"xcb") return QString();
  const QByteArray display = qgetenv("DISPLAY");
  if (display.isEmpty()) {
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (wayland.isEmpty()) return QStringLiteral("DISPLAY is not set, nor WAYLAND_DISPLAY");
    return QStringLiteral("DISPLAY is not set; the Wayland display %1 needs XWayland").arg(wayland);
  }
  xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
  const bool failed = xcb_connection_has_error(connection) != 0;
  // Needed after a failed connection too, since xcb_connect returns an object to be freed even
  // then.
  xcb_disconnect(connection);
  if (failed)
    return QStringLiteral("no X server answers at %1").arg(QString::fromLocal8Bit(display));
  return QString();
}
