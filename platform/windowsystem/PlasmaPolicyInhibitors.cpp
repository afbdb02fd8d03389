#include "PlasmaPolicyInhibitors.h"

#include "BusQuestion.h"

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
  return AskBus(FBus, kService, kPath, QStringLiteral("HasInhibition"), kChangeScreenSettings);
}

void PlasmaPolicyInhibitors::InhibitionsChanged() {
  if (!Inhibited()) emit Released();
}
