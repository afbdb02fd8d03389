// The session bus where the environment names none. libdbus then looks for the socket at
// $XDG_RUNTIME_DIR/bus and, where there is none, runs dbus-launch to find or start the bus of the
// display: it forks the whole program for that, on the thread of Qt's bus, while the main thread
// waits, when the first control of a form gets its text and Qt's accessibility bridge asks for the
// bus. Where no dbus-launch is installed, the fork can only fail, and it costs a few milliseconds
// of every start.
#pragma once

#include <QString>

// Tells libdbus that there is no session bus when it has none to connect to and could start none:
// no address in the environment, no socket at $XDG_RUNTIME_DIR/bus, and no dbus-launch at
// launcher (where libdbus runs it from) or on the PATH. Otherwise changes nothing.
void ForgoImpossibleBusAutolaunch(const QString& launcher = QStringLiteral("/usr/bin/dbus-launch"));
