#include "CompositorRefresh.h"

#include <xcb/xcb.h>

#include "X11Connection.h"

void ShowWindowAnew(unsigned long window) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  xcb_unmap_window(connection, xcb_window_t(window));
  xcb_map_window(connection, xcb_window_t(window));
  xcb_flush(connection);
}
