// The Wayland desktops of the end-to-end tests, as one table: each session starts headless with
// its XWayland, and the program under test joins it as an X client.
#pragma once

#include <array>
#include <memory>
#include <ostream>

#include "tests/e2e/Gnome.h"
#include "tests/e2e/Kde.h"
#include "tests/e2e/Sway.h"
#include "tests/e2e/Weston.h"

struct WaylandSessionKind {
  const char* name;
  std::unique_ptr<WaylandSession> (*start)();
  // A window mapped again stands where it stood. Weston puts it in the middle of the output.
  bool keepsThePlaceOfAWindowMappedAgain = true;
};

inline void PrintTo(const WaylandSessionKind& kind, std::ostream* out) { *out << kind.name; }

template <class Session>
std::unique_ptr<WaylandSession> StartSession() {
  return std::make_unique<Session>();
}

inline const std::array<WaylandSessionKind, 4> kWaylandSessions{{
    {"gnome", StartSession<Gnome>},
    {"kde", StartSession<Kde>},
    {"weston", StartSession<Weston>, false},
    {"sway", StartSession<Sway>},
}};
