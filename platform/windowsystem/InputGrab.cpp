#include "InputGrab.h"

#include <xcb/xcb.h>

#include <cstdlib>

#include "DisplayState.h"
#include "X11Connection.h"

namespace {

// Often enough that a grab another client lets go of passes to the window before the user's next
// key; a failed attempt costs one round trip.
constexpr int kRetryMilliseconds = 50;

bool Granted(std::uint8_t status) { return status == XCB_GRAB_STATUS_SUCCESS; }

}  // namespace

InputGrab::InputGrab() {
  FRetry.setInterval(kRetryMilliseconds);
  QObject::connect(&FRetry, &QTimer::timeout, [this] { TryToGrab(); });
}

InputGrab::~InputGrab() { Release(); }

void InputGrab::Take(unsigned long window) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr || window == FWindow) return;
  Release();
  FWindow = window;
  const std::optional<unsigned long> focus = FocusWindow();
  // PointerRoot and None are no window to give the focus back to.
  if (focus && *focus > XCB_INPUT_FOCUS_POINTER_ROOT && *focus != window) FFocusBefore = focus;
  TryToGrab();
  if (!FKeyboard || !FPointer) FRetry.start();
}

void InputGrab::TakeAgain() {
  if (FWindow == 0) return;
  FKeyboard = false;
  FPointer = false;
  TryToGrab();
  if (!FKeyboard || !FPointer) FRetry.start();
}

void InputGrab::TryToGrab() {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr || FWindow == 0) return;
  const auto window = xcb_window_t(FWindow);
  // A grab of a window not yet on the screen fails; so does one while another client holds its
  // own. Both are tried again.
  if (!FKeyboard) {
    xcb_grab_keyboard_reply_t* reply =
        xcb_grab_keyboard_reply(connection,
                                xcb_grab_keyboard(connection, 0, window, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr);
    FKeyboard = reply != nullptr && Granted(reply->status);
    std::free(reply);
  }
  if (!FPointer) {
    const std::uint16_t events = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                 XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                                 XCB_EVENT_MASK_LEAVE_WINDOW;
    xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(
        connection,
        xcb_grab_pointer(connection, 0, window, events, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                         XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    FPointer = reply != nullptr && Granted(reply->status);
    std::free(reply);
  }
  if (FKeyboard && FPointer) FRetry.stop();
}

void InputGrab::Release() {
  FRetry.stop();
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr || FWindow == 0) return;
  if (FKeyboard) xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
  if (FPointer) xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
  // The focus goes back only from this window: where another took it since, it stays there.
  const std::optional<unsigned long> focus = FocusWindow();
  if (FFocusBefore && focus && *focus == FWindow) {
    // The window may be gone by now; that is no error of the program's.
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_PARENT,
                                                xcb_window_t(*FFocusBefore), XCB_CURRENT_TIME));
    std::free(error);
  }
  xcb_flush(connection);
  FWindow = 0;
  FFocusBefore.reset();
  FKeyboard = false;
  FPointer = false;
}
