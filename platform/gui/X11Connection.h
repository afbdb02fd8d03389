// Qt's own connection to the X server, on which the platform asks what Qt does not tell.
#pragma once

struct xcb_connection_t;

// Null when the program does not run on X11 (the offscreen platform, native Wayland).
xcb_connection_t* X11Connection();
