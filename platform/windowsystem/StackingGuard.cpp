/*
 * Selects substructure events on the root window and, as a native event filter, watches Qt's event
 * stream for windows that may have come to lie above the guarded ones. Keep starts and stops the
 * watching as the set becomes filled or empty; nativeEventFilter then chooses between doing
 * nothing, Raise and, under mutter, ShowAnew. Raising causes events of its own, and the filter
 * ignores those of the guarded windows, so that it does not feed itself.
 */
#include "StackingGuard.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>

#include "CompositorRefresh.h"
#include "DisplayState.h"
#include "X11Connection.h"

namespace {

xcb_window_t Root(xcb_connection_t* connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

}  // namespace

// Stopping takes the filter out of the application and gives the root its mask back, so the
// application must still exist here.
StackingGuard::~StackingGuard() { Stop(); }

void StackingGuard::Keep(const std::vector<unsigned long>& windows) {
  FWindows = windows;
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  const xcb_window_t root = Root(connection);
  if (!FWindows.empty() && !FWatching) {
    // The root's mask belongs to this connection, that is to Qt: ours is added to it.
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, root), nullptr);
    // FWatching is still false here, so a later Keep tries again.
    if (attributes == nullptr) return;
    FRootMask = attributes->your_event_mask;
    std::free(attributes);
    const std::uint32_t mask = FRootMask | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    qGuiApp->installNativeEventFilter(this);
    FWatching = true;
    // Asked once: the answer takes several round trips, and the window manager stays.
    FUnderMutter = MutterComposites();
  } else if (FWindows.empty() && FWatching) {
    qGuiApp->removeNativeEventFilter(this);
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &FRootMask);
    FWatching = false;
  }
  if (FUnderMutter) {
    for (const unsigned long window : FWindows) KeepComposited(window);
  }
  Raise();
}

bool StackingGuard::Ours(std::uint32_t window) const {
  return std::find(FWindows.begin(), FWindows.end(), window) != FWindows.end();
}

// Each window goes to the top in turn, so the order of the set becomes the stacking order: of A,
// B, C, C ends uppermost.
void StackingGuard::Raise() {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr || FWindows.empty()) return;
  const std::uint32_t above = XCB_STACK_MODE_ABOVE;
  for (const unsigned long window : FWindows) {
    xcb_configure_window(connection, xcb_window_t(window), XCB_CONFIG_WINDOW_STACK_MODE, &above);
  }
  xcb_flush(connection);
}

// The handler runs last, when the windows are mapped and raised again, so that it can renew what
// the remapping ended.
void StackingGuard::ShowAnew() {
  ShowWindowsAnew(FWindows);
  Raise();
  if (FShownAnew) FShownAnew();
}

// Returns false on every path: the guard only looks on, and Qt still handles the event.
bool StackingGuard::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  std::uint32_t window = 0;
  // The top bit only marks an event sent by another client; without the mask such an event would
  // match no case.
  switch (event->response_type & 0x7f) {
    case XCB_MAP_NOTIFY: {
      const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
      // A map is reported to the window itself, with event equal to window, and to a parent that
      // selected substructure events; only the second kind counts here.
      if (map->event != map->window && map->override_redirect != 0 && FUnderMutter &&
          !WindowOfThisProgram(map->window)) {
        ShowAnew();
        return false;
      }
      window = map->window;
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      // The field above_sibling names the sibling directly beneath the configured window. If 10 is
      // ours and a foreign window 20 reports above_sibling 10, then 20 lies right on top of 10 and
      // ours are raised.
      const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
      // Only a window that now lies directly above one of ours can cover it; a move elsewhere
      // in the stack, or of a window inside another, leaves ours where they are.
      if (configure->event != configure->window && Ours(configure->above_sibling) &&
          !Ours(configure->window)) {
        Raise();
      }
      return false;
    }
    case XCB_CIRCULATE_NOTIFY:
      window = reinterpret_cast<const xcb_circulate_notify_event_t*>(event)->window;
      break;
    default:
      return false;
  }
  if (!Ours(window)) Raise();
  return false;
}
