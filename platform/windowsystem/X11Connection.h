// Qt's own connection to the X server, on which the platform asks what Qt does not tell.
#pragma once

#include <cstdint>
#include <optional>

struct xcb_connection_t;

// Null when the program does not run on X11 (the offscreen platform, native Wayland).
xcb_connection_t* X11Connection();

// The atom of that name when the server has one already; 0 (None) when it has not, or on no reply.
std::uint32_t ExistingAtom(xcb_connection_t* connection, const char* name);

// How a window's pixels hold a colour: the masks of its visual and its depth.
struct WindowVisual {
  std::uint32_t redMask;
  std::uint32_t greenMask;
  std::uint32_t blueMask;
  std::uint8_t depth;
};
// Nothing when the display has no such window.
std::optional<WindowVisual> VisualOfWindow(xcb_connection_t* connection, unsigned long window);
