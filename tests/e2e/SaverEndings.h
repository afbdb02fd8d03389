// The ways a running saver ends, as one table for every desktop the end-to-end tests run on.
#pragma once

#include <signal.h>

#include <array>

#include "tests/e2e/Desktop.h"
#include "tests/e2e/XServer.h"

struct EndCase {
  const char* name;
  void (*act)(Desktop&, ProgramProcess&);
};

inline const std::array<EndCase, 6> kSaverEndings{{
    {"key", [](Desktop& d, ProgramProcess&) { d.TapKey("a"); }},
    {"alt", [](Desktop& d, ProgramProcess&) { d.TapKey("Alt_L"); }},
    {"left button", [](Desktop& d, ProgramProcess&) { d.PressButton(1); }},
    {"right button", [](Desktop& d, ProgramProcess&) { d.PressButton(3); }},
    {"another client takes the focus", [](Desktop& d, ProgramProcess&) { d.StealFocus(); }},
    {"SIGTERM", [](Desktop&, ProgramProcess& p) { p.Signal(SIGTERM); }},
}};
