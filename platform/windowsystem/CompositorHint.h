// What a window asks of a compositing manager.
#pragma once

// Asks it to keep compositing the window when the window covers a whole monitor, as
// _NET_WM_BYPASS_COMPOSITOR says: left to itself, mutter then lets such an unmanaged window draw
// straight to the screen, and now and then goes on showing its own picture of the desktop there.
void KeepComposited(unsigned long window);
