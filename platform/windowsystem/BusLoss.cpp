#include "BusLoss.h"

#include <QTimer>

BusLoss::BusLoss(const QDBusConnection& bus, QObject* parent) : QObject(parent) {
  if (!bus.isConnected()) return;
  // Qt D-Bus hands the connection's own end to its local object as a signal.
  QDBusConnection(bus).connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                               QStringLiteral("org.freedesktop.DBus.Local"),
                               QStringLiteral("Disconnected"), this, SLOT(Disconnected()));
  // A bus that ended while the hook was being set up handed its end to nobody.
  if (!bus.isConnected()) QTimer::singleShot(0, this, &BusLoss::Disconnected);
}

void BusLoss::Disconnected() {
  if (FLost) return;
  FLost = true;
  emit Lost();
}
