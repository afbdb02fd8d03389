/*
 * The deleter that closes an owned X connection through xcb_disconnect.
 */
#include "X11Link.h"

#include <xcb/xcb.h>

void X11Disconnect::operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
