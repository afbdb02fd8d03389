#include "WaylandSession.h"

#include "tests/e2e/XServer.h"

namespace {

// Linux input codes of the left, middle and right buttons.
int ButtonCode(int button) {
  switch (button) {
    case 2:
      return 0x112;
    case 3:
      return 0x111;
    default:
      return 0x110;
  }
}

}  // namespace

void WaylandSession::MovePointer(QPoint to) {
  MoveSeatPointer(to);
  // XWayland hears of it a moment later, and only over one of its windows; a click sent before it
  // has would land where the pointer was.
  WaitFor([&] { return X().Pointer() == to; }, 500);
}

void WaylandSession::PressButton(int button) {
  SendInput("button " + QByteArray::number(ButtonCode(button)) + " 1");
}

void WaylandSession::ReleaseButton(int button) {
  SendInput("button " + QByteArray::number(ButtonCode(button)) + " 0");
}
