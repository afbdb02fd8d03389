/*
 * Asks gnome-session whether an idle inhibitor is held, and asks again at each InhibitorRemoved
 * signal to emit Released() once none is left.
 */
#include "GnomeSessionInhibitors.h"

#include "BusQuestion.h"

namespace {

const QString kService = QStringLiteral("org.gnome.SessionManager");
const QString kPath = QStringLiteral("/org/gnome/SessionManager");
// The flag of inhibitors that keep the session from being marked idle.
constexpr uint kIdle = 8;

}  // namespace

GnomeSessionInhibitors::GnomeSessionInhibitors(const QDBusConnection& bus, QObject* parent)
    : QObject(parent),
      FBus(bus),
      FRemoved(bus, kService, kPath, kService, QStringLiteral("InhibitorRemoved")) {
  connect(&FRemoved, &ServiceSignal::Received, this, &GnomeSessionInhibitors::InhibitorRemoved);
}

bool GnomeSessionInhibitors::Inhibited() {
  return AskBus(FBus, kService, kPath, QStringLiteral("IsInhibited"), kIdle);
}

void GnomeSessionInhibitors::InhibitorRemoved() {
  // The signal tells only that one inhibitor went; another may still hold the session, so the bus
  // is asked afresh.
  if (!Inhibited()) emit Released();
}
