#include "BusAutolaunch.h"

#include <QFileInfo>
#include <QStandardPaths>

void ForgoImpossibleBusAutolaunch(const QString& launcher) {
  // An empty address is no address to libdbus either.
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"))) return;
  if (QFileInfo(launcher).isExecutable()) return;
  if (!QStandardPaths::findExecutable(QStringLiteral("dbus-launch")).isEmpty()) return;
  // An address of a kind libdbus does not know: connecting fails at once, as it would have after
  // the fork.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}
