/*
 * Gives a window a background colour that the X server paints itself, and shows it at once.
 * PixelOf asks the server for the window's visual and looks up its colour masks in the
 * connection's setup data, and Component fits each channel into its mask. When there is no
 * connection or no pixel can be worked out, the result is false and the window is left as it was.
 */
#include "WindowBackground.h"

#include <xcb/xcb.h>

#include <QColor>
#include <bit>
#include <cstdlib>
#include <optional>

#include "X11Connection.h"

namespace {

// One 8-bit component placed in the bits of its mask, scaled to their number.
std::uint32_t Component(int value, std::uint32_t mask) {
  // A zero mask has no lowest set bit, and the shift by 32 that would follow is undefined.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint32_t top = mask >> shift;
  // Adding 127 rounds to the nearest step. For mask 0xF800, shift is 11 and top is 31; a value of
  // 128 gives (3968 + 127) / 255 = 16, placed at bit 11.
  return ((std::uint32_t(value) * top + 127) / 255) << shift;
}

// The colour as a pixel of the window's visual.
std::optional<std::uint32_t> PixelOf(xcb_connection_t* connection, xcb_window_t window,
                                     const QColor& color) {
  // This waits for the server's answer. The reply belongs to the caller, so the visual is copied
  // out before it is freed.
  xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, window), nullptr);
  if (attributes == nullptr) return std::nullopt;
  const xcb_visualid_t visual = attributes->visual;
  std::free(attributes);
  for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem;
       xcb_screen_next(&screen)) {
    for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem;
         xcb_depth_next(&depth)) {
      for (auto type = xcb_depth_visuals_iterator(depth.data); type.rem;
           xcb_visualtype_next(&type)) {
        if (type.data->visual_id != visual) continue;
        const xcb_visualtype_t& v = *type.data;
        std::uint32_t pixel = Component(color.red(), v.red_mask) |
                              Component(color.green(), v.green_mask) |
                              Component(color.blue(), v.blue_mask);
        // A visual with an alpha channel takes the colour opaque.
        if (depth.data->depth == 32) pixel |= ~(v.red_mask | v.green_mask | v.blue_mask);
        return pixel;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

bool SetWindowBackground(unsigned long window, const QColor& color) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return false;
  const std::optional<std::uint32_t> pixel = PixelOf(connection, xcb_window_t(window), color);
  if (!pixel) return false;
  xcb_change_window_attributes(connection, xcb_window_t(window), XCB_CW_BACK_PIXEL, &*pixel);
  // Changing the attribute alone repaints nothing. Zero width and height stretch the cleared area
  // to the window's far edges, and the first zero asks for no expose events.
  xcb_clear_area(connection, 0, xcb_window_t(window), 0, 0, 0, 0);
  xcb_flush(connection);
  return true;
}
