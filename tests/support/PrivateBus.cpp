/*
 * Starts a dbus-daemon, reads the address it prints and records the connection names it hands out,
 * so that the end of the bus can drop them before the daemon stops.
 */
#include "tests/support/PrivateBus.h"

PrivateBus::PrivateBus() {
  FDaemon.start(
      QStringLiteral("dbus-daemon"),
      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
  if (FDaemon.waitForStarted() && FDaemon.waitForReadyRead(10000)) {
    FAddress = QString::fromLatin1(FDaemon.readLine().trimmed());
  }
}

PrivateBus::~PrivateBus() { End(); }

QDBusConnection PrivateBus::Connect(const QString& name) {
  FNames << name;
  return QDBusConnection::connectToBus(FAddress, name);
}

void PrivateBus::Leave(const QString& name) {
  QDBusConnection::disconnectFromBus(name);
  FNames.removeAll(name);
}

void PrivateBus::End() {
  for (const QString& name : FNames) QDBusConnection::disconnectFromBus(name);
  FNames.clear();
  // The destructor calls this again after an explicit End and stops here.
  if (FDaemon.state() == QProcess::NotRunning) return;
  FDaemon.terminate();
  FDaemon.waitForFinished();
}
