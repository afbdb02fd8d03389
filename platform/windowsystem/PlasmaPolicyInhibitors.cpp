/*
 * Asks PowerDevil's policy agent whether an inhibition holds the screen's settings, and asks again
 * at each InhibitionsChanged signal. Released() follows when the answer is no, or when the agent
 * leaves the bus.
 */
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
      FChanged(bus, kService, kPath, kService, QStringLiteral("InhibitionsChanged")),
      FAgentWatch(kService, bus, QDBusServiceWatcher::WatchForUnregistration) {
  connect(&FChanged, &ServiceSignal::Received, this, &PlasmaPolicyInhibitors::InhibitionsChanged);
  // Goes straight to Released() without a question, since the agent that would answer it is gone.
  connect(&FAgentWatch, &QDBusServiceWatcher::serviceUnregistered, this,
          &PlasmaPolicyInhibitors::Released);
}

bool PlasmaPolicyInhibitors::Inhibited() {
  return AskBus(FBus, kService, kPath, QStringLiteral("HasInhibition"), kChangeScreenSettings);
}

void PlasmaPolicyInhibitors::InhibitionsChanged() {
  // The signal comes for added inhibitions too, so only the fresh answer tells whether the screen
  // is free.
  if (!Inhibited()) emit Released();
}
