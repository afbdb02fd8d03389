#include "GnomeSessionInhibitors.h"

#include <QDBusMessage>

namespace {

const QString kService = QStringLiteral("org.gnome.SessionManager");
const QString kPath = QStringLiteral("/org/gnome/SessionManager");
// The flag of inhibitors that keep the session from being marked idle.
constexpr uint kIdle = 8;

}  // namespace

GnomeSessionInhibitors::GnomeSessionInhibitors(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), FBus(bus) {
  FBus.connect(kService, kPath, kService, QStringLiteral("InhibitorRemoved"), this,
               SLOT(InhibitorRemoved()));
}

bool GnomeSessionInhibitors::Inhibited() {
  if (!FBus.isConnected()) return false;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("IsInhibited"));
  call.setArguments({kIdle});
  const QDBusMessage reply = FBus.call(call);
  return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
         reply.arguments().first().toBool();
}

void GnomeSessionInhibitors::InhibitorRemoved() {
  if (!Inhibited()) emit Released();
}
