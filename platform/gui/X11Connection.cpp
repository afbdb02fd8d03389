/*
 * Looks the connection up afresh on each call, so qGuiApp must already exist.
 */
#include "X11Connection.h"

#include <xcb/xcb.h>

#include <QGuiApplication>

xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}
