/*
 * Uses up the noted window, asks the server about it and about the current focus, and remaps it
 * only when both answers allow.
 */
#include "FocusReturn.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

#include "CompositorRefresh.h"
#include "DisplayState.h"
#include "X11Connection.h"

namespace {

bool Viewable(xcb_connection_t* connection, unsigned long window) {
  xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, xcb_window_t(window)), nullptr);
  // A window that no longer exists gives no reply, which counts as not viewable.
  const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(attributes);
  return viewable;
}

}  // namespace

void FocusReturn::Return() {
  const unsigned long window = FWindow;
  // Cleared before the checks, so a noted window is tried once even when they fail.
  FWindow = 0;
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr || window == 0 || !Viewable(connection, window)) return;
  // Where another program has the focus now, it keeps it.
  const std::optional<unsigned long> focus = FocusWindow();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  // Focus values 0 and 1 mean none and pointer root, not windows; an unknown focus stops the
  // return.
  if (!focus ||
      (*focus > XCB_INPUT_FOCUS_POINTER_ROOT && *focus != root && !WindowOfThisProgram(*focus))) {
    return;
  }
  ShowWindowAnew(window);
}
