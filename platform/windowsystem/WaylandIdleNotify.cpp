/*
 * Turns a Wayland compositor's idle protocols into the Idle and Lost signals, over a connection
 * separate from Qt's. The constructor connects and binds the seat and the idle managers through
 * AddGlobal; Watch then creates one notification, preferring the ext protocol to the KDE one.
 * Events come in through the socket notifier and ReadEvents, whose dispatching calls the static
 * listeners, and these lead back to Idled. After Idle there is no notification until the next
 * Watch.
 */
#include "WaylandIdleNotify.h"

#include <wayland-client.h>

#include <QSocketNotifier>
#include <cstring>

#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"

namespace {

WaylandIdleNotify* Self(void* data) { return static_cast<WaylandIdleNotify*>(data); }

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  Self(data)->AddGlobal(registry, name, interface);
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {Global, GlobalRemove};

void ExtIdled(void* data, ext_idle_notification_v1*) { Self(data)->Idled(); }
// The notification is already destroyed once it has reported idleness, so a resume needs no
// answer.
void ExtResumed(void*, ext_idle_notification_v1*) {}
const ext_idle_notification_v1_listener kExtListener = {ExtIdled, ExtResumed};

void KdeIdle(void* data, org_kde_kwin_idle_timeout*) { Self(data)->Idled(); }
void KdeResumed(void*, org_kde_kwin_idle_timeout*) {}
const org_kde_kwin_idle_timeout_listener kKdeListener = {KdeIdle, KdeResumed};

}  // namespace

// The temporary object connects and binds just as a real source does, and closes its connection on
// return; the pointers it got are the answer.
void WaylandIdleNotify::Probe(SessionFacts& facts) {
  WaylandIdleNotify probe;
  facts.waylandDisplay = probe.FDisplay != nullptr;
  facts.extIdleNotifier = probe.FNotifier != nullptr;
  facts.kdeIdle = probe.FKdeIdle != nullptr;
}

WaylandIdleNotify::WaylandIdleNotify(QObject* parent) : IdleSource(parent) {
  // Only a compositor named by WAYLAND_DISPLAY counts: without it libwayland would try a default
  // socket that may belong to another session.
  if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return;
  FDisplay = wl_display_connect(nullptr);
  // FDisplay stays null here, and Ready, Watch and the destructor take that as nothing to do.
  if (FDisplay == nullptr) return;
  FRegistry = wl_display_get_registry(FDisplay);
  wl_registry_add_listener(FRegistry, &kRegistryListener, this);
  // The globals are announced during this round trip, so Ready has its answer as soon as the
  // constructor returns.
  wl_display_roundtrip(FDisplay);
  FSocket = new QSocketNotifier(wl_display_get_fd(FDisplay), QSocketNotifier::Read, this);
  connect(FSocket, &QSocketNotifier::activated, this, &WaylandIdleNotify::ReadEvents);
}

// The protocol objects live on the connection and must go before it is closed.
WaylandIdleNotify::~WaylandIdleNotify() {
  if (FDisplay == nullptr) return;
  DropNotification();
  if (FNotifier != nullptr) ext_idle_notifier_v1_destroy(FNotifier);
  if (FKdeIdle != nullptr) org_kde_kwin_idle_destroy(FKdeIdle);
  if (FSeat != nullptr) wl_seat_destroy(FSeat);
  wl_registry_destroy(FRegistry);
  wl_display_disconnect(FDisplay);
}

void WaylandIdleNotify::AddGlobal(wl_registry* registry, uint32_t name, const char* interface) {
  // The first seat is kept; a further one matches none of the branches and is left unbound.
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && FSeat == nullptr) {
    FSeat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0) {
    FNotifier = static_cast<ext_idle_notifier_v1*>(
        wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
  } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0) {
    FKdeIdle = static_cast<org_kde_kwin_idle*>(
        wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
  }
}

bool WaylandIdleNotify::Ready() const {
  return FDisplay != nullptr && FSeat != nullptr && (FNotifier != nullptr || FKdeIdle != nullptr);
}

// Clears both pointers, so that it can be called again without destroying anything twice.
void WaylandIdleNotify::DropNotification() {
  if (FNotification != nullptr) ext_idle_notification_v1_destroy(FNotification);
  if (FKdeTimeout != nullptr) org_kde_kwin_idle_timeout_release(FKdeTimeout);
  FNotification = nullptr;
  FKdeTimeout = nullptr;
}

void WaylandIdleNotify::Watch(std::chrono::milliseconds timeout) {
  if (!Ready()) return;
  DropNotification();
  // A new notification counts from the later of the last input and its creation.
  const auto milliseconds = static_cast<uint32_t>(timeout.count());
  if (FNotifier != nullptr) {
    FNotification = ext_idle_notifier_v1_get_idle_notification(FNotifier, milliseconds, FSeat);
    ext_idle_notification_v1_add_listener(FNotification, &kExtListener, this);
  } else {
    FKdeTimeout = org_kde_kwin_idle_get_idle_timeout(FKdeIdle, FSeat, milliseconds);
    org_kde_kwin_idle_timeout_add_listener(FKdeTimeout, &kKdeListener, this);
  }
  Flush();
}

// The old notification is dropped before the signal goes out, so a handler may call Watch at once
// and keep the new one.
void WaylandIdleNotify::Idled() {
  // One notification per watch: the next one comes from the next Watch.
  DropNotification();
  Flush();
  emit Idle();
}

// EAGAIN means that the socket is full for now, and the unsent requests stay buffered. On another
// error ReadEvents finds the connection broken and reports it.
void WaylandIdleNotify::Flush() {
  if (wl_display_flush(FDisplay) < 0 && errno != EAGAIN) ReadEvents();
}

// libwayland lets a read be prepared only while the queue is empty, so waiting events are
// dispatched first; a successful preparation must be followed by the read.
void WaylandIdleNotify::ReadEvents() {
  while (wl_display_prepare_read(FDisplay) != 0) wl_display_dispatch_pending(FDisplay);
  const bool read = wl_display_read_events(FDisplay) == 0;
  if (read) wl_display_dispatch_pending(FDisplay);
  if (!read || wl_display_get_error(FDisplay) != 0) {
    // A closed socket stays readable, so an enabled notifier would fire over and over.
    FSocket->setEnabled(false);
    emit Lost();
  }
}
