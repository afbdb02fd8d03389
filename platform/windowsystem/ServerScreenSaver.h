// The X server's own screen saver, which blanks the screen (or shows its pattern) once the display
// has been idle for its timeout, as `xset s` sets it.
#pragma once

// Turns the server's saver off as input would, and starts its idle time again; display power
// management keeps its own schedule. Nothing off X11.
void ResetServerScreenSaver();
