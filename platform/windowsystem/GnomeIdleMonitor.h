// GNOME's idle time on Wayland and X11 alike: mutter's org.gnome.Mutter.IdleMonitor on the session
// bus, which fires a watch when the idle time reaches its interval and another on the next input.
#pragma once

#include <QDBusConnection>

#include "IdleMechanism.h"
#include "IdleSource.h"

class GnomeIdleMonitor : public IdleSource {
  Q_OBJECT

 public:
  static constexpr const char* kService = "org.gnome.Mutter.IdleMonitor";

  // Whether the monitor is on the bus.
  static void Probe(const QDBusConnection& bus, SessionFacts& facts);

  explicit GnomeIdleMonitor(const QDBusConnection& bus, QObject* parent = nullptr);
  ~GnomeIdleMonitor() override;

  void Watch(std::chrono::milliseconds timeout) override;

 private:
  void WatchFired(uint id);
  QDBusMessage Call(const QString& method, const QVariantList& arguments = {});
  void RemoveWatches();

  QDBusConnection FBus;
  uint FIdleWatch = 0;
  uint FActiveWatch = 0;
  std::chrono::milliseconds FTimeout{0};
};
