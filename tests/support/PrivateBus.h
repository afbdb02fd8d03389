// A session bus of a test's own: a dbus-daemon that lives as long as the object, and named client
// connections to it.
#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // Empty when the daemon did not start.
  const QString& Address() const { return FAddress; }
  // A client's connection of that name; it leaves the bus at Leave, once no handle of it is left.
  QDBusConnection Connect(const QString& name);
  void Leave(const QString& name);
  // The bus ends, as with the session.
  void End();

 private:
  QProcess FDaemon;
  QString FAddress;
  QStringList FNames;
};
