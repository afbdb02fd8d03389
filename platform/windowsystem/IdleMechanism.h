// Which idle mechanism a session really offers, from what was found in it, in the order of trust:
// GNOME's idle monitor, a Wayland idle protocol, the idle counter of an X server that is not
// XWayland. XWayland's own counter sees no Wayland input and is never used.
#pragma once

#include <QString>

enum class IdleMechanism { None, GnomeIdleMonitor, WaylandIdleNotify, X11IdleCounter };

struct SessionFacts {
  bool gnomeIdleMonitor = false;    // org.gnome.Mutter.IdleMonitor on the session bus
  bool waylandDisplay = false;      // a Wayland compositor answers at WAYLAND_DISPLAY
  bool extIdleNotifier = false;     // it offers ext_idle_notifier_v1
  bool kdeIdle = false;             // it offers org_kde_kwin_idle
  bool x11Display = false;          // an X server answers at DISPLAY
  bool xwayland = false;            // that server is XWayland
  bool x11IdleCounter = false;      // it has the SYNC extension's IDLETIME counter
  bool xscreensaverDaemon = false;  // an xscreensaver daemon runs on it
};

struct IdleChoice {
  IdleMechanism mechanism = IdleMechanism::None;
  // With no mechanism, what the session lacks, in one line.
  QString refusal;
};

IdleChoice ChooseIdleMechanism(const SessionFacts& facts);
