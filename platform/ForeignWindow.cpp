/*
 * Looks up the root window, and the geometry of a window given by id, over Qt's own X11
 * connection, returning nothing when there is none.
 */
#include "ForeignWindow.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>

namespace {

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace

std::optional<unsigned long> RootWindowId() {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return std::nullopt;
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

std::optional<QRect> ForeignWindowGeometry(unsigned long window) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return std::nullopt;
  // A window that no longer exists gives an error and no reply; the error is ours to free, and
  // free accepts the null left on success.
  xcb_generic_error_t* error = nullptr;
  xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(
      connection, xcb_get_geometry(connection, xcb_drawable_t(window)), &error);
  std::free(error);
  if (reply == nullptr) return std::nullopt;
  // The position is relative to the window's parent, and the size leaves out its border.
  const QRect geometry(reply->x, reply->y, reply->width, reply->height);
  std::free(reply);
  return geometry;
}
