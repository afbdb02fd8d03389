// GNOME's session inhibitors: programs that ask gnome-session to keep the session from going idle
// (org.gnome.SessionManager's Inhibit with the idle flag), as GNOME's video players and
// presentations do.
#pragma once

#include <QDBusConnection>
#include <QObject>

#include "ServiceSignal.h"

class GnomeSessionInhibitors : public QObject {
  Q_OBJECT

 public:
  explicit GnomeSessionInhibitors(const QDBusConnection& bus, QObject* parent = nullptr);

  // Whether any program keeps the session from going idle now; false without gnome-session.
  bool Inhibited();

 signals:
  // An inhibitor went, and none keeps the session from going idle any more.
  void Released();

 private slots:
  void InhibitorRemoved();

 private:
  QDBusConnection FBus;
  ServiceSignal FRemoved;
};
