#include "MessageFilter.h"

#include <QCursor>
#include <QDateTime>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <array>

#include "Application.h"
#include "DisplayState.h"
#include "Form.h"
#include "Messages.h"
#include "Screen.h"
#include "ScreenCovers.h"

namespace {

struct KeyCode {
  int key;
  std::uint16_t code;
};

// The old desktop's codes of the keys that have one of their own; letters and digits are their
// upper-case character.
constexpr std::array<KeyCode, 24> kKeyCodes{{
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},     {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},     {Qt::Key_Shift, 0x10},   {Qt::Key_Control, 0x11},
    {Qt::Key_Alt, 0x12},       {Qt::Key_Pause, 0x13},   {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Escape, 0x1B},    {Qt::Key_Space, 0x20},   {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},  {Qt::Key_End, 0x23},     {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25},      {Qt::Key_Up, 0x26},      {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},      {Qt::Key_Insert, 0x2D},  {Qt::Key_Delete, 0x2E},
    {Qt::Key_Meta, 0x5B},      {Qt::Key_NumLock, 0x90}, {Qt::Key_ScrollLock, 0x91},
}};

std::uint16_t VirtualKey(int key) {
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
    return std::uint16_t(key);
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return std::uint16_t(0x70 + key - Qt::Key_F1);
  for (const KeyCode& entry : kKeyCodes) {
    if (entry.key == key) return entry.code;
  }
  return 0;
}

std::uint16_t MouseMessage(QEvent::Type type, Qt::MouseButton button) {
  static constexpr std::uint16_t kMessages[4][3] = {
      {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
      {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
      {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK},
      {WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK},
  };
  if (button == Qt::NoButton) return 0;
  const int row = button == Qt::LeftButton     ? 0
                  : button == Qt::RightButton  ? 1
                  : button == Qt::MiddleButton ? 2
                                               : 3;
  const int column = type == QEvent::MouseButtonPress     ? 0
                     : type == QEvent::MouseButtonRelease ? 1
                                                          : 2;
  return kMessages[row][column];
}

std::uint16_t MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  std::uint16_t keys = 0;
  if (buttons & Qt::LeftButton) keys |= 0x0001;
  if (buttons & Qt::RightButton) keys |= 0x0002;
  if (modifiers & Qt::ShiftModifier) keys |= 0x0004;
  if (modifiers & Qt::ControlModifier) keys |= 0x0008;
  if (buttons & Qt::MiddleButton) keys |= 0x0010;
  if (buttons & Qt::BackButton) keys |= 0x0020;
  if (buttons & Qt::ForwardButton) keys |= 0x0040;
  return keys;
}

// The program's full-screen form that stays on top of the others, when one other than the window
// is shown.
QWindow* FullScreenFormOver(const QWindow* window) {
  for (QWindow* form : QGuiApplication::topLevelWindows()) {
    if (form != window && form->isVisible() && (form->windowStates() & Qt::WindowFullScreen) &&
        (form->flags() & Qt::WindowStaysOnTopHint) && ScreenCovers::CoveredFor(form) == nullptr) {
      return form;
    }
  }
  return nullptr;
}

}  // namespace

MessageFilter::MessageFilter(QObject* parent) : QObject(parent) {}

void MessageFilter::ExpectActivation(QWidget* window) {
  FExpected = window;
  FExpectedActive = window != nullptr;
  FFocus.Watch(0, {});
}

void MessageFilter::WatchFocusOfExpectedForm() {
  // A form the program stacks itself has no window manager moving the focus about it: from its
  // activation on, the X server's focus leaving it is a change of activation, whatever Qt made of
  // the events on the way (a grab of another client deactivates the window in Qt's eyes, and the
  // real change during that grab then changes nothing there).
  QWindow* window = FExpected->windowHandle();
  if (!(window->flags() & Qt::BypassWindowManagerHint)) return;
  FFocus.Watch(window->winId(), [this] {
    if (!FEnabled || Application == nullptr || !FExpected || !FExpected->isVisible()) return;
    TMsg message;
    message.hwnd = FExpected->windowHandle();
    message.wParam = 0;
    DeliverActivation(message);
  });
}

bool MessageFilter::DeliverActivation(TMsg& message) {
  // A window's frame changes first, then the window itself.
  message.message = WM_NCACTIVATE;
  const bool handled = Deliver(message);
  message.message = WM_ACTIVATE;
  return Deliver(message) || handled;
}

bool MessageFilter::Activation(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ApplicationStateChange) return true;
  auto* focus = static_cast<QFocusEvent*>(event);
  if (!watched->isWindowType() || focus->reason() != Qt::ActiveWindowFocusReason) return false;
  return true;
}

bool MessageFilter::eventFilter(QObject* watched, QEvent* event) {
  if (Application == nullptr || !FEnabled) return false;
  TMsg message;
  message.hwnd = watched;
  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      // Input arrives at the window first and is then passed on to its widgets: the window's copy
      // is the one user input.
      if (!watched->isWindowType() || !event->spontaneous()) return false;
      const auto* mouse = static_cast<QMouseEvent*>(event);
      message.message = event->type() == QEvent::MouseMove
                            ? WM_MOUSEMOVE
                            : MouseMessage(event->type(), mouse->button());
      if (message.message == 0) return false;
      QPoint position = mouse->position().toPoint();
      // A window covering another screen for a form speaks for that form.
      QWindow* window = static_cast<QWindow*>(watched);
      if (QWindow* form = ScreenCovers::CoveredFor(watched)) {
        message.hwnd = form;
        window = form;
      } else if (QWindow* cover = OnXWayland() ? FullScreenFormOver(window) : nullptr) {
        // Nothing of the program lies above a full-screen form, so input cannot be meant for
        // another of its windows; but XWayland may still send a pointer event, in its own
        // coordinates, to the window that was under the pointer a moment before the form appeared.
        message.hwnd = cover;
        window = cover;
      }
      if (event->type() == QEvent::MouseMove) {
        auto* form = qobject_cast<TForm*>(QWidget::find(window->winId()));
        if (form != nullptr && form->MonitorsChanging()) return false;
      }
      // A full-screen form's client area is the primary screen by construction; measured from
      // there, its coordinates stay the pointer's screen coordinates wherever the window manager
      // has put the window for the moment.
      if (window->windowStates() & Qt::WindowFullScreen) {
        position = mouse->globalPosition().toPoint() - ScreenRect().topLeft();
      } else if (window != watched) {
        position = window->mapFromGlobal(mouse->globalPosition().toPoint());
      }
      message.lParam = MakeLParam(position.x(), position.y());
      message.wParam = MouseKeys(mouse->buttons(), mouse->modifiers());
      break;
    }
    case QEvent::Wheel: {
      if (!watched->isWindowType() || !event->spontaneous()) return false;
      const auto* wheel = static_cast<QWheelEvent*>(event);
      const QPoint position = wheel->globalPosition().toPoint();
      message.message = WM_MOUSEWHEEL;
      message.lParam = MakeLParam(position.x(), position.y());
      message.wParam = std::uint16_t(MouseKeys(wheel->buttons(), wheel->modifiers()));
      break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      if (!watched->isWindowType()) return false;
      const auto* key = static_cast<QKeyEvent*>(event);
      const bool system = (key->modifiers() & Qt::AltModifier) || key->key() == Qt::Key_Alt ||
                          key->key() == Qt::Key_F10;
      const bool press = event->type() == QEvent::KeyPress;
      message.message =
          system ? (press ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (press ? WM_KEYDOWN : WM_KEYUP);
      message.wParam = VirtualKey(key->key());
      break;
    }
    case QEvent::Leave: {
      if (!ShellTookThePointer(watched, event)) return false;
      // It has the keyboard too: the program is no longer the active one.
      message.wParam = 0;
      return DeliverActivation(message);
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::ApplicationStateChange: {
      if (!Activation(watched, event)) return false;
      if (FExpectedActive) {
        // The program's own activation of the form it showed; changes before it are its steps.
        if (event->type() == QEvent::FocusIn && FExpected && watched == FExpected->windowHandle()) {
          FExpectedActive = false;
          WatchFocusOfExpectedForm();
        }
        return false;
      }
      // The X server's focus decides for a form the program stacks itself (see above).
      if (FFocus.Watching()) return false;
      // While mapping, raising and sizing the form, a window manager may move the focus away and
      // back; what counts is where the focus is now. Still on the form: nothing has changed.
      if (FocusStillOnExpectedForm()) return false;
      const bool active = event->type() == QEvent::FocusIn ||
                          (event->type() == QEvent::ApplicationStateChange &&
                           QGuiApplication::applicationState() == Qt::ApplicationActive);
      message.wParam = active ? 1 : 0;
      if (event->type() == QEvent::ApplicationStateChange) {
        message.message = WM_ACTIVATEAPP;
        return Deliver(message);
      }
      return DeliverActivation(message);
    }
    default:
      return false;
  }
  return Deliver(message);
}

bool MessageFilter::ShellTookThePointer(QObject* watched, QEvent* event) const {
  if (!event->spontaneous() || !watched->isWindowType() || FExpectedActive || !OnXWayland()) {
    return false;
  }
  // Nothing of the program or of other clients lies above a full-screen form under XWayland, but
  // the compositor may put something of its own there, such as GNOME's overview on Super, which
  // takes the pointer and the keyboard and tells the X server of the pointer alone: the pointer
  // then stands over no X window. Between two windows of the program it is over the next at once.
  const auto* window = static_cast<const QWindow*>(watched);
  const bool fullScreen = (window->windowStates() & Qt::WindowFullScreen) ||
                          ScreenCovers::CoveredFor(watched) != nullptr;
  return fullScreen && !PointerOverAnyWindow();
}

bool MessageFilter::FocusStillOnExpectedForm() const {
  if (!FExpected || FExpected->windowHandle() == nullptr) return false;
  const std::optional<unsigned long> focus = FocusWindow();
  return focus && *focus == FExpected->windowHandle()->winId();
}

bool MessageFilter::Deliver(TMsg& message) {
  // Asking the display for the pointer is a round trip, so only what becomes a message pays it.
  message.time = std::uint32_t(QDateTime::currentMSecsSinceEpoch());
  message.pt = QCursor::pos();
  return Application->DeliverMessage(message);
}
