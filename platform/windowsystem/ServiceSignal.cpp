/*
 * Subscribes to a signal from any sender and relays it only when the sender is the service's
 * current owner.
 */
#include "ServiceSignal.h"

#include <QDBusConnectionInterface>

ServiceSignal::ServiceSignal(const QDBusConnection& bus, const QString& service,
                             const QString& path, const QString& interface, const QString& name,
                             QObject* parent)
    : QObject(parent), FBus(bus), FService(service) {
  // The empty service name matches any sender, which is why Arrived has to check it.
  FBus.connect(QString(), path, interface, name, this, SLOT(Arrived(QDBusMessage)));
}

void ServiceSignal::Arrived(const QDBusMessage& message) {
  // Asked from this thread, a gone bus is only an error reply.
  QDBusConnectionInterface* driver = FBus.interface();
  if (driver == nullptr) return;
  // Both sides are unique names such as ":1.42"; a failed question or an unowned name gives an
  // empty string, and the signal is dropped.
  const QString owner = driver->serviceOwner(FService).value();
  if (!owner.isEmpty() && owner == message.service()) emit Received(message);
}
