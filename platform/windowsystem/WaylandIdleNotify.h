// The compositor's own idle notification for Wayland desktops: ext_idle_notifier_v1 (KDE Plasma,
// newer wlroots) or, where it is missing, org_kde_kwin_idle (sway 1.7, KDE). The compositor
// counts the time and holds the notification back while a client inhibits idling.
#pragma once

#include "IdleMechanism.h"
#include "IdleSource.h"

struct wl_display;
struct wl_registry;
struct wl_seat;
struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;
class QSocketNotifier;

class WaylandIdleNotify : public IdleSource {
  Q_OBJECT

 public:
  // Which of the two protocols the compositor at WAYLAND_DISPLAY offers.
  static void Probe(SessionFacts& facts);

  explicit WaylandIdleNotify(QObject* parent = nullptr);
  ~WaylandIdleNotify() override;

  // Connected, with a seat and one of the protocols.
  bool Ready() const;
  void Watch(std::chrono::milliseconds timeout) override;

  // Called from the protocol's listeners.
  void AddGlobal(wl_registry* registry, uint32_t name, const char* interface);
  void Idled();

 private:
  void DropNotification();
  void ReadEvents();
  void Flush();

  wl_display* FDisplay = nullptr;
  wl_registry* FRegistry = nullptr;
  wl_seat* FSeat = nullptr;
  ext_idle_notifier_v1* FNotifier = nullptr;
  org_kde_kwin_idle* FKdeIdle = nullptr;
  ext_idle_notification_v1* FNotification = nullptr;
  org_kde_kwin_idle_timeout* FKdeTimeout = nullptr;
  QSocketNotifier* FSocket = nullptr;
};
