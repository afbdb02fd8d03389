#include "FocusWatch.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <optional>

#include "DisplayState.h"
#include "X11Connection.h"

FocusWatch::~FocusWatch() { Watch(0, {}); }

void FocusWatch::Watch(unsigned long window, std::function<void()> left) {
  if (qGuiApp != nullptr && (FWindow != 0) != (window != 0)) {
    if (window != 0) {
      qGuiApp->installNativeEventFilter(this);
    } else {
      qGuiApp->removeNativeEventFilter(this);
    }
  }
  FWindow = window;
  FLeft = std::move(left);
  // Watched from its activation on: a focus that is elsewhere by the first look has left it.
  FHadFocus = true;
  if (FWindow != 0) Check();
}

bool FocusWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t" || FWindow == 0) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const std::uint8_t kind = event->response_type & 0x7f;
  if (kind != XCB_FOCUS_IN && kind != XCB_FOCUS_OUT) return false;
  // Focus-in and focus-out events have one layout.
  if (reinterpret_cast<const xcb_focus_in_event_t*>(event)->event == FWindow) Check();
  return false;
}

unsigned long FocusWatch::RootWindow() const {
  xcb_connection_t* connection = X11Connection();
  return connection != nullptr ? xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root : 0;
}

void FocusWatch::TakeFocus() {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, xcb_window_t(FWindow), XCB_CURRENT_TIME);
  xcb_flush(connection);
}

void FocusWatch::Check() {
  const std::optional<unsigned long> focus = FocusWindow();
  if (!focus) return;
  if (*focus == FWindow) {
    FHadFocus = true;
    return;
  }
  if (!FHadFocus) return;
  // A window manager knows nothing of an unmanaged window with the focus, and may put the focus on
  // a window of its own, or on none, now and then late for a change long past: that is no other
  // program's activation, and the window takes the focus back.
  if (*focus <= XCB_INPUT_FOCUS_POINTER_ROOT || WindowOfWindowManager(*focus) ||
      WindowOfThisProgram(*focus) || *focus == RootWindow()) {
    TakeFocus();
    return;
  }
  FHadFocus = false;
  if (FLeft) FLeft();
}
