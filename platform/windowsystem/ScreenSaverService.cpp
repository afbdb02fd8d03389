/*
 * Serves org.freedesktop.ScreenSaver on the bus and keeps an inhibitor for each Inhibit() call
 * under the caller's bus name. An inhibitor goes through UnInhibit() or, when its owner leaves the
 * bus, through OwnerLeft(). Both note the state before the removal and pass it to Changed(), which
 * emits Released() when the last inhibitor went. Register() must succeed before calls are served,
 * as it creates the watcher they use.
 */
#include "ScreenSaverService.h"

#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>

ScreenSaverService::ScreenSaverService(QObject* parent) : QObject(parent) {}

bool ScreenSaverService::Register(QDBusConnection bus) {
  if (!bus.isConnected()) return false;
  // Players call it on either path.
  for (const QString& path :
       {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")}) {
    // The objects are exported before the name is taken, so a client that sees the name finds them
    // there.
    if (!bus.registerObject(
            path, this,
            QDBusConnection::ExportScriptableContents | QDBusConnection::ExportAllSlots)) {
      return false;
    }
  }
  // Never taken from a desktop that serves it already.
  if (!bus.registerService(QString::fromLatin1(kService))) {
    bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
    bus.unregisterObject(QStringLiteral("/ScreenSaver"));
    return false;
  }
  // Inhibit() adds the names to watch, and each is taken off with its owner's last inhibitor.
  FOwners =
      new QDBusServiceWatcher(QString(), bus, QDBusServiceWatcher::WatchForUnregistration, this);
  connect(FOwners, &QDBusServiceWatcher::serviceUnregistered, this, &ScreenSaverService::OwnerLeft);
  return true;
}

uint ScreenSaverService::Inhibit(const QString& application, const QString& reason) {
  const QString owner = message().service();
  // The caller's leaving is watched before its inhibitor counts.
  if (!FInhibitors.HoldsAny(owner)) FOwners->addWatchedService(owner);
  const uint cookie = FInhibitors.Add(owner, application, reason);
  // A caller that left before its call was served would hold the cookie for ever.
  if (!connection().interface()->isServiceRegistered(owner)) OwnerLeft(owner);
  return cookie;
}

void ScreenSaverService::UnInhibit(uint cookie) {
  const QString owner = message().service();
  const bool wasInhibited = Inhibited();
  if (!FInhibitors.Remove(owner, cookie)) {
    sendErrorReply(QDBusError::AccessDenied,
                   QStringLiteral("no inhibitor of yours has that cookie"));
    return;
  }
  // A caller may hold several cookies; its name stays watched until the last is released.
  if (!FInhibitors.HoldsAny(owner)) FOwners->removeWatchedService(owner);
  Changed(wasInhibited);
}

void ScreenSaverService::OwnerLeft(const QString& owner) {
  const bool wasInhibited = Inhibited();
  // Zero when the inhibitors went already, as when Inhibit() and the watcher both notice the same
  // leaving; the second run then changes nothing.
  if (FInhibitors.RemoveOwner(owner) == 0) return;
  FOwners->removeWatchedService(owner);
  Changed(wasInhibited);
}

void ScreenSaverService::Changed(bool wasInhibited) {
  if (wasInhibited && !Inhibited()) emit Released();
}
