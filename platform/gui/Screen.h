// The screen: the primary screen's geometry, and the pointer position on it.
#pragma once

#include <QPoint>
#include <QRect>

// The primary screen's geometry in logical pixels.
QRect ScreenRect();
int ScreenWidth();
int ScreenHeight();
// The pointer position in screen coordinates, whose origin is the primary screen's top-left corner,
// so that it is measured like the client coordinates of a form covering that screen. Other screens
// left of or above it give negative coordinates. False when the display cannot know the position
// yet (no window of the X server under the pointer, or XWayland before the compositor's next
// pointer event); point is then the last position it knew.
bool GetCursorPos(QPoint& point);

// Puts a screen of a given geometry in place of the real one, for tests; with pointerKnown false
// the display cannot know the pointer position, as on XWayland before the pointer enters a window.
class ScreenOverride {
 public:
  explicit ScreenOverride(const QRect& geometry, bool pointerKnown = true);
  ~ScreenOverride();
  ScreenOverride(const ScreenOverride&) = delete;
  ScreenOverride& operator=(const ScreenOverride&) = delete;
};
