#include "PlasmaPolicyInhibitors.h"

#include <QDBusMessage>

namespace {

const QString kService = QStringLiteral("org.kde.Solid.PowerManagement.PolicyAgent");
const QString kPath = QStringLiteral("/org/kde/Solid/PowerManagement/PolicyAgent");
// The policy the screen locker asks the agent to hold back for an inhibitor.
constexpr uint kChangeScreenSettings = 4;

}  // namespace

PlasmaPolicyInhibitors::PlasmaPolicyInhibitors(const QDBusConnection& bus, QObject* parent)
    : QObject(parent),
      FBus(bus),
      FAgentWatch(kService, bus, QDBusServiceWatcher::WatchForUnregistration) {
  FBus.connect(kService, kPath, kService, QStringLiteral("InhibitionsChanged"), this,
               SLOT(InhibitionsChanged()));
  connect(&FAgentWatch, &QDBusServiceWatcher::serviceUnregistered, this,
          &PlasmaPolicyInhibitors::Released);
}

bool PlasmaPolicyInhibitors::Inhibited() {
  if (!FBus.isConnected()) return false;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("HasInhibition"));
  call.setArguments({kChangeScreenSettings});
  const QDBusMessage reply = FBus.call(call);
  return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
         reply.arguments().first().toBool();
}

void PlasmaPolicyInhibitors::InhibitionsChanged() {
  if (!Inhibited()) emit Released();
}
