// What a compositor makes of a window that appears.
#pragma once

#include <vector>

// Shows the window anew, unmapped and mapped again at once, so that the compositor takes it as a
// window that appears: mutter takes the new size of an unmanaged window that covers a monitor (it
// goes on drawing one at the size it had when it was mapped), and a compositor activates a managed
// one. A grab of the window ends with the unmapping.
void ShowWindowAnew(unsigned long window);

// Shows the windows anew in their order, each above those before it. The keyboard focus, when one
// of them has it, waits on a window of the program's own meanwhile and comes back: left to revert
// as its window is unmapped, it would be the window manager's to give to another program.
void ShowWindowsAnew(const std::vector<unsigned long>& windows);

// Asks a compositing manager to go on drawing the window itself, never letting it draw straight
// to the screen (_NET_WM_BYPASS_COMPOSITOR = 2).
void KeepComposited(unsigned long window);

// Whether the window manager is mutter (GNOME Shell on X11 is mutter too), which composites every
// window. Drawn straight to the screen, a window that fills a monitor makes mutter stop drawing
// the other unmanaged windows beside it when the monitors change; and mutter draws unmanaged
// windows in the order they were mapped, whatever their order in the X server's stacking.
bool MutterComposites();
