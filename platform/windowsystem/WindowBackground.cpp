#include "WindowBackground.h"

#include <xcb/xcb.h>

#include <QColor>
#include <bit>
#include <optional>

#include "X11Connection.h"

namespace {

// One 8-bit component placed in the bits of its mask, scaled to their number.
std::uint32_t Component(int value, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint32_t top = mask >> shift;
  return ((std::uint32_t(value) * top + 127) / 255) << shift;
}

// The colour as a pixel of the window's visual.
std::optional<std::uint32_t> PixelOf(xcb_connection_t* connection, xcb_window_t window,
                                     const QColor& color) {
  const std::optional<WindowVisual> visual = VisualOfWindow(connection, window);
  if (!visual) return std::nullopt;
  std::uint32_t pixel = Component(color.red(), visual->redMask) |
                        Component(color.green(), visual->greenMask) |
                        Component(color.blue(), visual->blueMask);
  // A visual with an alpha channel takes the colour opaque.
  if (visual->depth == 32) pixel |= ~(visual->redMask | visual->greenMask | visual->blueMask);
  return pixel;
}

}  // namespace

bool SetWindowBackground(unsigned long window, const QColor& color) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return false;
  const std::optional<std::uint32_t> pixel = PixelOf(connection, xcb_window_t(window), color);
  if (!pixel) return false;
  xcb_change_window_attributes(connection, xcb_window_t(window), XCB_CW_BACK_PIXEL, &*pixel);
  xcb_clear_area(connection, 0, xcb_window_t(window), 0, 0, 0, 0);
  xcb_flush(connection);
  return true;
}
