// A compositing manager's picture of an unmanaged window.
#pragma once

// Shows the window anew, unmapped and mapped again at once, so that a compositing manager takes
// its new size: mutter goes on drawing an unmanaged window that covers a monitor at the size it
// had when it was mapped. A grab of the window ends with the unmapping.
void ShowWindowAnew(unsigned long window);
