// Plasma's inhibitors: KWin's screen locker, which serves org.freedesktop.ScreenSaver in a Plasma
// session, hands each inhibitor on to PowerDevil's policy agent as one that keeps the screen's
// settings from changing, and KWin's own idle notification does not wait for them.
#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>

#include "ServiceSignal.h"

class PlasmaPolicyInhibitors : public QObject {
  Q_OBJECT

 public:
  explicit PlasmaPolicyInhibitors(const QDBusConnection& bus, QObject* parent = nullptr);

  // Whether any program keeps the screen as it is now; false without the policy agent.
  bool Inhibited();

 signals:
  // An inhibitor went, or the agent with all of them, and none holds the screen any more.
  void Released();

 private slots:
  void InhibitionsChanged();

 private:
  QDBusConnection FBus;
  ServiceSignal FChanged;
  QDBusServiceWatcher FAgentWatch;
};
