/*
 * Sends the X server a saver reset over Qt's own connection, flushed at once since no reply is
 * awaited.
 */
#include "ServerScreenSaver.h"

#include <xcb/xcb.h>

#include "X11Connection.h"

void ResetServerScreenSaver() {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  xcb_force_screen_saver(connection, XCB_SCREEN_SAVER_RESET);
  xcb_flush(connection);
}
