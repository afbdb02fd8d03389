// The session bus going away under a connection: the bus daemon ended, as it does with the session.
#pragma once

#include <QDBusConnection>
#include <QObject>

class BusLoss : public QObject {
  Q_OBJECT

 public:
  // Watches the connection from now on; a connection that is not up is never lost.
  explicit BusLoss(const QDBusConnection& bus, QObject* parent = nullptr);

 signals:
  void Lost();

 private slots:
  void Disconnected();

 private:
  bool FLost = false;
};
