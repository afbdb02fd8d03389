// The watcher's run, in a file of its own: the saver program starts the watcher program and links
// none of the idle mechanisms, the inhibitors or the libraries they load.
#include <QCoreApplication>
#include <QDBusConnection>

#include "app/IdleMode.h"
#include "app/IdleWatcher.h"
#include "app/SaverProcess.h"
#include "platform/core/InstanceLock.h"
#include "platform/core/Signals.h"
#include "platform/windowsystem/BusLoss.h"
#include "platform/windowsystem/GnomeSessionInhibitors.h"
#include "platform/windowsystem/IdleSession.h"
#include "platform/windowsystem/PlasmaPolicyInhibitors.h"
#include "platform/windowsystem/ScreenSaverService.h"

int RunIdleWatcher(const QString& saverProgram, const QStringList& arguments, int argc,
                   char** argv) {
  if (!CheckIdleTime(arguments)) return 2;
  const std::chrono::milliseconds timeout = *ParseIdleTime(arguments);
  const InstanceLock lock(IdleLockName());
  if (lock.PreviousInstance()) return 0;

  QCoreApplication application(argc, argv);
  QDBusConnection bus = QDBusConnection::sessionBus();
  // The bus ends with the session, as the display does; watched before anyone can see us on it.
  const BusLoss busLoss(bus);
  IdleSession idleSession(bus);
  const IdleChoice choice = ChooseIdleMechanism(idleSession.Facts());
  if (choice.mechanism == IdleMechanism::None) {
    SayAsVantrel(QStringLiteral("--idle: ") + choice.refusal);
    return 1;
  }
  const std::unique_ptr<IdleSource> source = idleSession.CreateSource(choice.mechanism);
  if (source == nullptr) {
    SayAsVantrel(QStringLiteral("--idle: the session's idle mechanism went away"));
    return 1;
  }

  // Where no desktop serves org.freedesktop.ScreenSaver, players' inhibitors come to us; GNOME's
  // players ask gnome-session; Plasma's screen locker hands its inhibitors on to PowerDevil.
  ScreenSaverService service;
  const bool serving = service.Register(bus);
  GnomeSessionInhibitors session(bus);
  PlasmaPolicyInhibitors plasma(bus);
  SaverProcess saver(saverProgram);
  IdleWatcher watcher(*source, saver, timeout, [&] {
    return (serving && service.Inhibited()) || session.Inhibited() || plasma.Inhibited();
  });
  QObject::connect(&service, &ScreenSaverService::Released, &watcher,
                   &IdleWatcher::InhibitorsReleased);
  QObject::connect(&session, &GnomeSessionInhibitors::Released, &watcher,
                   &IdleWatcher::InhibitorsReleased);
  QObject::connect(&plasma, &PlasmaPolicyInhibitors::Released, &watcher,
                   &IdleWatcher::InhibitorsReleased);
  QObject::connect(&busLoss, &BusLoss::Lost, &watcher, &IdleWatcher::Stop);
  QObject::connect(&watcher, &IdleWatcher::Finished, &application, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  OnTerminationSignal(&application, [&watcher](int) { watcher.Stop(); });
  watcher.Start();
  QCoreApplication::exec();
  return 0;
}
