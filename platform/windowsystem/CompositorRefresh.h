// What a compositor makes of a window that appears.
#pragma once

// Shows the window anew, unmapped and mapped again at once, so that the compositor takes it as a
// window that appears: mutter takes the new size of an unmanaged window that covers a monitor (it
// goes on drawing one at the size it had when it was mapped), and a compositor activates a managed
// one. A grab of the window ends with the unmapping.
void ShowWindowAnew(unsigned long window);
