/*
 * Puts blocking questions to the X server on Qt's connection. Without a connection or a reply, the
 * pointer counts as over a window and the focus as unknown. xcb allocates each reply with malloc,
 * so its fields are read before it is freed.
 */
#include "DisplayState.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>

namespace {

// Qt's connection to the X server; null when the program does not run on X11.
xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace

bool PointerOverAWindow() {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return true;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_query_pointer_reply_t* reply =
      xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr);
  if (reply == nullptr) return true;
  // Asked on the root, child is the top-level window under the pointer; none means bare root.
  const bool over = reply->same_screen != 0 && reply->child != XCB_WINDOW_NONE;
  std::free(reply);
  return over;
}

std::optional<unsigned long> FocusWindow() {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return std::nullopt;
  xcb_get_input_focus_reply_t* reply =
      xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
  if (reply == nullptr) return std::nullopt;
  // May be 0 (no focus) or 1 (focus follows the pointer's root) instead of a real window.
  const unsigned long focus = reply->focus;
  std::free(reply);
  return focus;
}
