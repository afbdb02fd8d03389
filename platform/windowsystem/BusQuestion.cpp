/*
 * Makes one blocking D-Bus call and turns each way it can fail into false.
 */
#include "BusQuestion.h"

#include <QDBusMessage>

bool AskBus(const QDBusConnection& bus, const QString& service, const QString& path,
            const QString& method, uint argument) {
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, method);
  call.setArguments({argument});
  const QDBusMessage reply = bus.call(call);
  // An error reply, a timeout among them, or an empty answer counts as no.
  return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
         reply.arguments().first().toBool();
}
