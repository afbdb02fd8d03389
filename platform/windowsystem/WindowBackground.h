// Windows whose background the X server paints, in one colour, wherever they are exposed.
#pragma once

class QColor;

// Has the X server fill the window with the colour from now on, and fills it at once. False when
// the program does not run on X11 or the display has no such window.
bool SetWindowBackground(unsigned long window, const QColor& color);
