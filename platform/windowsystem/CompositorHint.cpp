/*
 * Sets a one-value property on the window, after a round trip that fetches the property's atom.
 */
#include "CompositorHint.h"

#include <xcb/xcb.h>

#include <cstdlib>

#include "X11Connection.h"

void KeepComposited(unsigned long window) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  static const char kName[] = "_NET_WM_BYPASS_COMPOSITOR";
  // The 0 lets the server create a missing atom, so the hint is set even before a compositor has
  // used it.
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
  if (atom == nullptr) return;
  // 2: the window asks not to bypass the compositor.
  const std::uint32_t keep = 2;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window), atom->atom,
                      XCB_ATOM_CARDINAL, 32, 1, &keep);
  std::free(atom);
  xcb_flush(connection);
}
