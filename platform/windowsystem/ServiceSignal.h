// A signal that a named service of a bus sends, relayed when its sender owns the name as it
// arrives. Qt D-Bus, given the name itself, asks the bus for the name's owner from its own thread,
// and when the bus has ended a moment before, libdbus aborts the program there; so Qt is given no
// name, and the sender is checked here.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

class ServiceSignal : public QObject {
  Q_OBJECT

 public:
  ServiceSignal(const QDBusConnection& bus, const QString& service, const QString& path,
                const QString& interface, const QString& name, QObject* parent = nullptr);

 signals:
  void Received(const QDBusMessage& message);

 private slots:
  void Arrived(const QDBusMessage& message);

 private:
  QDBusConnection FBus;
  QString FService;
};
