#include "BusLoss.h"

BusLoss::BusLoss(const QDBusConnection& bus, QObject* parent) : QObject(parent) {
  if (!bus.isConnected()) return;
  // Qt D-Bus hands the connection's own end to its local object as a signal.
  QDBusConnection(bus).connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                               QStringLiteral("org.freedesktop.DBus.Local"),
                               QStringLiteral("Disconnected"), this, SLOT(Disconnected()));
}

void BusLoss::Disconnected() { emit Lost(); }
