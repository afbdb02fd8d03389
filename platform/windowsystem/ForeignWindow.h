// Windows of other programs on the X display, for drawing into a window a screen-saver daemon hands
// over.
#pragma once

#include <QRect>
#include <functional>
#include <optional>

class QObject;

// The root window of the display's default screen; nothing without an X display.
std::optional<unsigned long> RootWindowId();
// The window's geometry; nothing when the display has no such window.
std::optional<QRect> ForeignWindowGeometry(unsigned long window);
// Runs the handler from the event loop once another client has destroyed the window (at once when
// it is gone already), for as long as the owner lives.
void OnForeignWindowDestroyed(unsigned long window, QObject* owner, std::function<void()> handler);
