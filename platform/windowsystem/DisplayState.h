// What the X server says about the pointer and the keyboard focus, asked on Qt's own connection
// with one round trip each. Off X11 (the offscreen platform) there is nothing to ask.
#pragma once

#include <QString>
#include <optional>

// Whether the X server is XWayland, the X server of a Wayland session. False off X11.
bool OnXWayland();
// Whether the X server knows where the pointer stands: it stands on the program's screen, and the
// server is not XWayland, whose idea of the position stays stale until the compositor's next
// pointer event reaches one of its windows. Always true off X11.
bool PointerPositionKnown();
// Whether the pointer stands over a window of any X client: false over the root window alone,
// which under XWayland means over something of the compositor's own. True off X11.
bool PointerOverAnyWindow();
// The window that holds the keyboard focus; nothing when it is unknown.
std::optional<unsigned long> FocusWindow();
// Whether the program keeps its full-screen windows on top and takes the input for them itself,
// as unmanaged windows: on an X server that is not XWayland. A Wayland compositor draws unmanaged
// windows of XWayland where it pleases and gives them no input of its own.
bool StacksItsOwnWindows();
// Whether the window belongs to the running window manager: to the client that names its check
// window in _NET_SUPPORTING_WM_CHECK, whose window ids all share one base. False without one.
bool WindowOfWindowManager(unsigned long window);
// The running window manager's name, as its check window gives it; empty without one.
QString WindowManagerName();
// Whether the window is one of the program's own, made on Qt's connection.
bool WindowOfThisProgram(unsigned long window);
