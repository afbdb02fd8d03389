/*
 * Goes through the session's facts in a fixed order and returns at the first that decides, either
 * with a mechanism or with the reason for having none.
 */
#include "IdleMechanism.h"

IdleChoice ChooseIdleMechanism(const SessionFacts& facts) {
  if (facts.xscreensaverDaemon) {
    return {IdleMechanism::None,
            QStringLiteral("an xscreensaver daemon runs on this display and starts the savers; "
                           "add \"vantrel --root\" to its programs instead")};
  }
  // The saver itself is an X client, through XWayland on a Wayland desktop.
  if (!facts.x11Display) {
    return {IdleMechanism::None, QStringLiteral("no X display for the saver (DISPLAY)")};
  }
  if (facts.gnomeIdleMonitor) return {IdleMechanism::GnomeIdleMonitor, {}};
  if (facts.extIdleNotifier || facts.kdeIdle) return {IdleMechanism::WaylandIdleNotify, {}};
  // Either fact is enough: XWayland may answer at DISPLAY while no compositor was reached at
  // WAYLAND_DISPLAY. Returning here keeps XWayland's counter from being chosen below, even when
  // x11IdleCounter is set.
  if (facts.waylandDisplay || facts.xwayland) {
    return {IdleMechanism::None,
            QStringLiteral("this Wayland session tells no program when it is idle (no "
                           "org.gnome.Mutter.IdleMonitor, ext_idle_notifier_v1 or "
                           "org_kde_kwin_idle), and XWayland's idle time misses Wayland input")};
  }
  if (facts.x11IdleCounter) return {IdleMechanism::X11IdleCounter, {}};
  return {IdleMechanism::None,
          QStringLiteral("the X server has no idle counter (the SYNC extension's IDLETIME)")};
}
