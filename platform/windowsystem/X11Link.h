// A connection of the idle mechanisms to the X server, closed with its owner.
#pragma once

#include <memory>

struct xcb_connection_t;

struct X11Disconnect {
  void operator()(xcb_connection_t* connection) const;
};

using X11Link = std::unique_ptr<xcb_connection_t, X11Disconnect>;
