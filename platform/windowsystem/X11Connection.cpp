/*
 * Gives access to Qt's X connection and answers two questions on it, an atom by name and the
 * colour layout of a window, each by a blocking round trip.
 */
#include "X11Connection.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

// The connection belongs to Qt: callers send on it but must not close it.
xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

std::uint32_t ExistingAtom(xcb_connection_t* connection, const char* name) {
  // The 1 means only if it exists: the server creates no atom and answers 0 for an unknown name.
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 1, std::uint16_t(std::strlen(name)), name), nullptr);
  if (reply == nullptr) return XCB_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

// The window's attributes give only a visual's id; its masks and depth stand in the connection's
// setup data, so screens, depths and visuals are searched for that id. A common result is the
// masks 0xff0000, 0xff00 and 0xff with depth 24.
std::optional<WindowVisual> VisualOfWindow(xcb_connection_t* connection, unsigned long window) {
  xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, xcb_window_t(window)), nullptr);
  if (attributes == nullptr) return std::nullopt;
  const xcb_visualid_t visual = attributes->visual;
  std::free(attributes);
  for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem;
       xcb_screen_next(&screen)) {
    for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem;
         xcb_depth_next(&depth)) {
      for (auto type = xcb_depth_visuals_iterator(depth.data); type.rem;
           xcb_visualtype_next(&type)) {
        if (type.data->visual_id == visual) {
          return WindowVisual{type.data->red_mask, type.data->green_mask, type.data->blue_mask,
                              depth.data->depth};
        }
      }
    }
  }
  return std::nullopt;
}
