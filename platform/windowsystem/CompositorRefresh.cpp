/*
 * Queues X requests on Qt's connection and flushes them together, so the server handles them in
 * the order written here. Remapping a list of windows first parks the keyboard focus, when one of
 * them has it, and hands it back after the loop. The rest deals with the compositor, through a
 * window property and the window manager's name.
 */
#include "CompositorRefresh.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

#include "DisplayState.h"
#include "X11Connection.h"

void ShowWindowAnew(unsigned long window) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  xcb_unmap_window(connection, xcb_window_t(window));
  xcb_map_window(connection, xcb_window_t(window));
  xcb_flush(connection);
}

void ShowWindowsAnew(const std::vector<unsigned long>& windows) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  const std::optional<unsigned long> focus = FocusWindow();
  // An unknown focus counts as held elsewhere, and then no holder is made.
  const bool keepFocus =
      focus && std::find(windows.begin(), windows.end(), *focus) != windows.end();
  xcb_window_t holder = XCB_NONE;
  if (keepFocus) {
    // An unmanaged input-only window off the screen, which no window manager or compositor shows.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    holder = xcb_generate_id(connection);
    const std::uint32_t overrideRedirect = 1;
    xcb_create_window(connection, 0, holder, screen->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                      &overrideRedirect);
    // Only a viewable window can take the focus, so the map comes first; override-redirect keeps
    // the window manager from intercepting it.
    xcb_map_window(connection, holder);
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, holder, XCB_CURRENT_TIME);
  }
  for (const unsigned long window : windows) {
    xcb_unmap_window(connection, xcb_window_t(window));
    xcb_map_window(connection, xcb_window_t(window));
  }
  if (keepFocus) {
    // The focus moves off the holder before the holder goes: destroyed while focused, it would
    // make the server revert the focus to its parent, the root.
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, xcb_window_t(*focus), XCB_CURRENT_TIME);
    xcb_destroy_window(connection, holder);
  }
  xcb_flush(connection);
}

void KeepComposited(unsigned long window) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  // No compositing manager that reads the hint has run on this server when it has no atom.
  const xcb_atom_t bypass = ExistingAtom(connection, "_NET_WM_BYPASS_COMPOSITOR");
  if (bypass == XCB_NONE) return;
  const std::uint32_t never = 2;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window), bypass,
                      XCB_ATOM_CARDINAL, 32, 1, &never);
  xcb_flush(connection);
}

bool MutterComposites() {
  // An empty name, as off X11, matches neither, so the answer is then no.
  const QString name = WindowManagerName();
  return name.startsWith(QLatin1String("Mutter")) || name == QLatin1String("GNOME Shell");
}
