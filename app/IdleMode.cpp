#include "IdleMode.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/IdleWatcher.h"
#include "app/SaverProcess.h"
#include "platform/core/InstanceLock.h"
#include "platform/core/Signals.h"
#include "platform/windowsystem/BusLoss.h"
#include "platform/windowsystem/GnomeSessionInhibitors.h"
#include "platform/windowsystem/IdleSession.h"
#include "platform/windowsystem/PlasmaPolicyInhibitors.h"
#include "platform/windowsystem/ScreenSaverService.h"

namespace {

// What the Wayland idle protocols can carry: milliseconds in 32 bits.
constexpr double kLongestMinutes = 71582.0;

void Say(const QString& line) { std::fprintf(stderr, "vantrel: %s\n", qPrintable(line)); }

bool CheckIdleTime(const QStringList& arguments) {
  if (ParseIdleTime(arguments)) return true;
  Say(QStringLiteral("--idle needs the idle time in minutes, a number such as 10 or 0.5"));
  return false;
}

// The watcher program: installed in the program's libexec folder, or beside this program in a
// build folder.
QString WatcherProgram(const QString& self) {
  const QDir folder = QFileInfo(self).dir();
  for (const QString& path : {folder.filePath(QStringLiteral(LUMARIND_WATCHER_FROM_BINDIR)),
                              folder.filePath(QStringLiteral("vantrel-idle"))}) {
    if (QFileInfo(path).isExecutable()) return QDir::cleanPath(path);
  }
  return QString();
}

}  // namespace

bool IdleModeRequested(const QStringList& arguments) {
  return !arguments.isEmpty() && arguments.first() == u"--idle";
}

std::optional<std::chrono::milliseconds> ParseIdleTime(const QStringList& arguments) {
  if (arguments.size() < 2) return std::nullopt;
  static const QRegularExpression decimal(QStringLiteral("^(\\d+(\\.\\d*)?|\\.\\d+)$"));
  if (!decimal.match(arguments.at(1)).hasMatch()) return std::nullopt;
  const double minutes = arguments.at(1).toDouble();
  const auto milliseconds = std::llround(minutes * 60000.0);
  if (milliseconds < 1 || minutes > kLongestMinutes) return std::nullopt;
  return std::chrono::milliseconds(milliseconds);
}

QString IdleLockName() {
  QString session = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (session.isEmpty()) session = qEnvironmentVariable("DISPLAY");
  session.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.:-]")), QStringLiteral("_"));
  return QStringLiteral("vantrel-idle-") + session;
}

int StartIdleWatcher(const QStringList& arguments) {
  if (!CheckIdleTime(arguments)) return 2;
  const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  const QString watcher = WatcherProgram(self);
  if (watcher.isEmpty()) {
    Say(QStringLiteral("--idle: the watcher program vantrel-idle is not installed beside vantrel"));
    return 1;
  }
  // The watcher's arguments: the saver program, then the idle mode's.
  std::vector<QByteArray> words{QFile::encodeName(watcher), QFile::encodeName(self)};
  for (const QString& argument : arguments) words.push_back(argument.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ::execv(argv.front(), argv.data());
  Say(QStringLiteral("--idle: cannot start %1: %2")
          .arg(watcher, QString::fromLocal8Bit(strerror(errno))));
  return 1;
}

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
  const IdleChoice choice = ChooseIdleMechanism(ProbeSession(bus));
  if (choice.mechanism == IdleMechanism::None) {
    Say(QStringLiteral("--idle: ") + choice.refusal);
    return 1;
  }
  const std::unique_ptr<IdleSource> source = CreateIdleSource(choice.mechanism, bus);
  if (source == nullptr) {
    Say(QStringLiteral("--idle: the session's idle mechanism went away"));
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
