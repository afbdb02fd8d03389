// org.freedesktop.ScreenSaver for a session that has none, so that video players' and
// presentations' inhibitors keep the saver away there too. Inhibit and UnInhibit only; a caller
// releases only its own cookies, and a caller's inhibitors go when it leaves the bus.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>

#include "InhibitorList.h"

class QDBusServiceWatcher;

class ScreenSaverService : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

 public:
  static constexpr const char* kService = "org.freedesktop.ScreenSaver";

  explicit ScreenSaverService(QObject* parent = nullptr);

  // Takes the name and serves it when nobody has it on the bus; false otherwise.
  bool Register(QDBusConnection bus);
  bool Inhibited() const { return !FInhibitors.Empty(); }

 public slots:
  uint Inhibit(const QString& application, const QString& reason);
  void UnInhibit(uint cookie);

 signals:
  // The last inhibitor went.
  void Released();

 private:
  void OwnerLeft(const QString& owner);
  void Changed(bool wasInhibited);

  InhibitorList FInhibitors;
  QDBusServiceWatcher* FOwners = nullptr;
};
