// The message record that the application's message hook receives for each user input, with the
// message numbers of the old desktop.
#pragma once

#include <QPoint>
#include <cstdint>

class QObject;

constexpr std::uint16_t WM_ACTIVATE = 0x0006;
constexpr std::uint16_t WM_ACTIVATEAPP = 0x001C;
constexpr std::uint16_t WM_NCACTIVATE = 0x0086;
constexpr std::uint16_t WM_KEYDOWN = 0x0100;
constexpr std::uint16_t WM_KEYUP = 0x0101;
constexpr std::uint16_t WM_CHAR = 0x0102;
constexpr std::uint16_t WM_SYSKEYDOWN = 0x0104;
constexpr std::uint16_t WM_SYSKEYUP = 0x0105;
constexpr std::uint16_t WM_SYSCHAR = 0x0106;
constexpr std::uint16_t WM_MOUSEMOVE = 0x0200;
constexpr std::uint16_t WM_LBUTTONDOWN = 0x0201;
constexpr std::uint16_t WM_LBUTTONUP = 0x0202;
constexpr std::uint16_t WM_LBUTTONDBLCLK = 0x0203;
constexpr std::uint16_t WM_RBUTTONDOWN = 0x0204;
constexpr std::uint16_t WM_RBUTTONUP = 0x0205;
constexpr std::uint16_t WM_RBUTTONDBLCLK = 0x0206;
constexpr std::uint16_t WM_MBUTTONDOWN = 0x0207;
constexpr std::uint16_t WM_MBUTTONUP = 0x0208;
constexpr std::uint16_t WM_MBUTTONDBLCLK = 0x0209;
constexpr std::uint16_t WM_MOUSEWHEEL = 0x020A;
// The side buttons (back and forward, X buttons 8 and 9) and any further button of the mouse.
constexpr std::uint16_t WM_XBUTTONDOWN = 0x020B;
constexpr std::uint16_t WM_XBUTTONUP = 0x020C;
constexpr std::uint16_t WM_XBUTTONDBLCLK = 0x020D;

struct TMsg {
  QObject* hwnd = nullptr;  // the window the message is meant for
  std::uint16_t message = 0;
  std::uint16_t wParam = 0;
  std::int32_t lParam = 0;  // mouse messages: x in the low 16 bits, y in the high 16 bits
  std::uint32_t time = 0;
  QPoint pt;  // the cursor in screen coordinates
};

// lParam of a mouse message at client coordinates (x, y).
constexpr std::int32_t MakeLParam(int x, int y) {
  return std::int32_t((std::uint32_t(std::uint16_t(y)) << 16) | std::uint16_t(x));
}
