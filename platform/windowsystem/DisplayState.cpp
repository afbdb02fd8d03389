#include "DisplayState.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>

#include "X11Connection.h"

bool OnXWayland() {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return false;
  // An X server in a Wayland session is XWayland; newer ones also name themselves by an extension.
  static const bool xwayland = [connection] {
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return true;
    static const char kName[] = "XWAYLAND";
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
        connection, xcb_query_extension(connection, sizeof kName - 1, kName), nullptr);
    const bool present = reply != nullptr && reply->present != 0;
    std::free(reply);
    return present;
  }();
  return xwayland;
}

bool PointerPositionKnown() {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return true;
  // XWayland learns where the pointer is only from the compositor's next pointer event; until
  // then it reports the last place it knew, even over a window of its own just mapped there.
  if (OnXWayland()) return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_query_pointer_reply_t* reply =
      xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr);
  if (reply == nullptr) return true;
  // A pointer on another screen of the display has no place on ours.
  const bool sameScreen = reply->same_screen != 0;
  std::free(reply);
  return sameScreen;
}

bool PointerOverAnyWindow() {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return true;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_query_pointer_reply_t* reply =
      xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr);
  if (reply == nullptr) return true;
  const bool over = reply->child != XCB_NONE;
  std::free(reply);
  return over;
}

std::optional<unsigned long> FocusWindow() {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return std::nullopt;
  xcb_get_input_focus_reply_t* reply =
      xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
  if (reply == nullptr) return std::nullopt;
  const unsigned long focus = reply->focus;
  std::free(reply);
  return focus;
}

bool StacksItsOwnWindows() { return X11Connection() != nullptr && !OnXWayland(); }

namespace {

// The window the running window manager names in _NET_SUPPORTING_WM_CHECK; None without one.
xcb_window_t WindowManagerCheck(xcb_connection_t* connection) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const xcb_atom_t name = ExistingAtom(connection, "_NET_SUPPORTING_WM_CHECK");
  if (name == XCB_NONE) return XCB_NONE;
  xcb_get_property_reply_t* property = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, root, name, XCB_ATOM_WINDOW, 0, 1), nullptr);
  if (property == nullptr) return XCB_NONE;
  xcb_window_t check = XCB_NONE;
  if (property->format == 32 && xcb_get_property_value_length(property) >= 4) {
    check = *static_cast<const xcb_window_t*>(xcb_get_property_value(property));
  }
  std::free(property);
  return check;
}

}  // namespace

bool WindowOfWindowManager(unsigned long window) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return false;
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const xcb_window_t check = WindowManagerCheck(connection);
  // Every client's ids come from a range of its own; the mask marks the part that varies.
  const std::uint32_t clientBits = ~setup->resource_id_mask;
  return check != XCB_NONE && (check & clientBits) == (std::uint32_t(window) & clientBits);
}

QString WindowManagerName() {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return {};
  const xcb_window_t check = WindowManagerCheck(connection);
  const xcb_atom_t name = ExistingAtom(connection, "_NET_WM_NAME");
  const xcb_atom_t utf8 = ExistingAtom(connection, "UTF8_STRING");
  if (check == XCB_NONE || name == XCB_NONE || utf8 == XCB_NONE) return {};
  xcb_get_property_reply_t* property = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, check, name, utf8, 0, 64), nullptr);
  if (property == nullptr) return {};
  const QString value =
      property->format == 8
          ? QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(property)),
                              xcb_get_property_value_length(property))
          : QString();
  std::free(property);
  return value;
}

bool WindowOfThisProgram(unsigned long window) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return false;
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const std::uint32_t clientBits = ~setup->resource_id_mask;
  return (std::uint32_t(window) & clientBits) == (setup->resource_id_base & clientBits);
}
