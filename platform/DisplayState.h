// What the X server says about the pointer and the keyboard focus, asked on Qt's own connection
// with one round trip each. Off X11 (the offscreen platform) there is nothing to ask.
#pragma once

#include <optional>

// Whether the pointer stands over a window of the X server. It stands over none while the desktop
// shows no window of the server there, as on XWayland until the pointer enters one of its
// windows; the server's idea of the pointer position is then stale. Always true off X11.
bool PointerOverAWindow();
// The window that holds the keyboard focus; nothing when it is unknown.
std::optional<unsigned long> FocusWindow();
