#include "Gnome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// After Qt's headers, with whose names the X11 macros clash.
#include <X11/Xlib.h>

#include "tests/e2e/ChildOfTest.h"

namespace {

// A system bus that lets everything through: the shell asks it for logind's seats and for
// services that are not there, and goes on without them.
const char kSystemBusConfig[] =
    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
    "<busconfig><type>system</type><listen>unix:path=%1</listen><auth>EXTERNAL</auth>\n"
    "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
    "<allow send_type=\"method_call\"/><allow send_type=\"signal\"/>"
    "<allow receive_type=\"method_call\"/><allow receive_type=\"method_return\"/>"
    "<allow receive_type=\"error\"/><allow receive_type=\"signal\"/></policy></busconfig>\n";

}  // namespace

Gnome::Gnome(QSize monitor) : FUser("gnome-shell"), FSize(monitor) {
  FUnavailable = FUser.Unavailable();
  if (!FUnavailable.isEmpty() || !FFolder.isValid()) return;
  // mutter takes a session as logind's only where systemd keeps its seats.
  if (!QFileInfo::exists(QStringLiteral("/run/systemd/seats"))) {
    FUnavailable = QStringLiteral(
        "gnome-shell runs headless only where /run/systemd/seats exists, and it does not here");
    return;
  }
  // Now and then the shell freezes while it starts, when a process it forks deadlocks in the
  // child (its start of ibus-daemon runs JavaScript between fork and exec): then a new session.
  bool started = false;
  for (int attempt = 1; attempt <= 3 && !started; ++attempt) {
    FSessionFolder = FFolder.path() + QStringLiteral("/session%1").arg(attempt);
    started = StartSession(monitor);
    if (!started) StopSession();
  }
  if (!started) return;
  // The shell starts in its overview, once its start-up animation is over; Escape puts it away,
  // and it stays away once it has for a second.
  WaitFor([&] { return Helper("overview") == "ok 1"; });
  int away = 0;
  FHelperReady = WaitFor([&] {
    const QByteArray answer = Helper("overview");
    away = answer == "ok 0" ? away + 1 : 0;
    if (answer == "ok 1") TapKey("Escape");
    return away >= 40;
  });
  if (!FHelperReady) return;
  // The pointer to a known place: a move far up and left stops at the corner.
  Helper("move -100000 -100000");
  FPointer = QPoint(0, 0);
}

bool Gnome::StartSession(QSize monitor) {
  const QString folder = FSessionFolder;
  QFile::setPermissions(FFolder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther);
  FRuntime = folder + QStringLiteral("/runtime");
  const QString home = folder + QStringLiteral("/home");
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
  // The session's user writes its buses' sockets and addresses here.
  if (!QDir().mkpath(home) || !FUser.Give(folder) || !FUser.Give(home) ||
      !FUser.MakeRuntimeFolder(FRuntime)) {
    return false;
  }
  QProcessEnvironment environment = HomeEnvironment(home, FRuntime);
  if (!MarkLockWarningShown(environment.value(QStringLiteral("XDG_DATA_HOME")))) return false;

  const QString systemBus = folder + QStringLiteral("/system_bus");
  QFile config(folder + QStringLiteral("/system-bus.conf"));
  if (!config.open(QIODevice::WriteOnly) ||
      config.write(QString::fromLatin1(kSystemBusConfig).arg(systemBus).toUtf8()) < 0) {
    return false;
  }
  config.close();
  if (!FSystemBus.Start(FUser.Command({QStringLiteral("dbus-daemon"),
                                       QStringLiteral("--config-file=") + config.fileName(),
                                       QStringLiteral("--nofork")}),
                        environment, folder + QStringLiteral("/system-bus.log")) ||
      !WaitFor([&] { return QFileInfo::exists(systemBus) || !FSystemBus.Running(); }) ||
      !FSystemBus.Running()) {
    return false;
  }
  environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                     QStringLiteral("unix:path=") + systemBus);

  // The session bus's address is written down for the helper, which joins the session. The
  // pointer is put in a corner to start from a known place, where the hot corner would open the
  // overview: that is turned off.
  const QString address = folder + QStringLiteral("/session-bus");
  const QString socket = QStringLiteral("wayland-lumarind");
  FWayland = FRuntime + QLatin1Char('/') + socket;
  const QString shell =
      QStringLiteral(
          "printf %s \"$DBUS_SESSION_BUS_ADDRESS\" >'%1.new' && mv '%1.new' '%1' && "
          "gsettings set org.gnome.desktop.interface enable-hot-corners false && "
          "exec gnome-shell --wayland --headless --virtual-monitor %2x%3 --wayland-display=%4")
          .arg(address)
          .arg(monitor.width())
          .arg(monitor.height())
          .arg(socket);
  if (!FShell.Start(FUser.Command({QStringLiteral("dbus-run-session"), QStringLiteral("--"),
                                   QStringLiteral("sh"), QStringLiteral("-c"), shell}),
                    environment, folder + QStringLiteral("/shell.log"))) {
    return false;
  }

  // Once it says it has started it has its XWayland, "Using public X11 display :N, (using :M for
  // managed services)", whose cookie is in the runtime folder; a frozen shell never says so.
  QByteArray text;
  WaitFor(
      [&] {
        QFile log(folder + QStringLiteral("/shell.log"));
        if (log.open(QIODevice::ReadOnly)) text = log.readAll();
        return text.contains("GNOME Shell started at") || !FShell.Running();
      },
      20000);
  const int at = text.indexOf("Using public X11 display :");
  if (!text.contains("GNOME Shell started at") || at < 0) return false;
  const int start = text.indexOf(':', at);
  const QString display = QString::fromLatin1(text.mid(start, text.indexOf(',', start) - start));
  const QStringList cookies = QDir(FRuntime).entryList({QStringLiteral(".mutter-Xwaylandauth.*")},
                                                       QDir::Files | QDir::Hidden);
  if (display.isEmpty() || cookies.isEmpty()) return false;
  FXauthority = FRuntime + QLatin1Char('/') + cookies.first();
  if (!WaitFor([&] { return XServer::Answers(display) || !FShell.Running(); })) return false;
  FX = XServer::Attach(display, monitor, FXauthority);
  if (!FX->Running()) return false;

  QFile bus(address);
  if (!WaitFor([&] { return bus.exists(); }) || !bus.open(QIODevice::ReadOnly)) return false;
  FSessionBus = QString::fromUtf8(bus.readAll());
  const QString script = home + QStringLiteral("/RemoteInput.js");
  if (!QFile::copy(QStringLiteral(GNOME_SCRIPTS "/RemoteInput.js"), script)) return false;
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), FSessionBus);
  environment.insert(QStringLiteral("WAYLAND_DISPLAY"), FWayland);
  FEnvironment = environment;
  FEnvironment.insert(QStringLiteral("DISPLAY"), display);
  FEnvironment.insert(QStringLiteral("XAUTHORITY"), FXauthority);
  FHelper.setProcessEnvironment(environment);
  EndWithTest(FHelper);
  FHelper.setStandardErrorFile(folder + QStringLiteral("/helper.log"));
  QStringList command = FUser.Command({QStringLiteral("gjs"), script});
  FHelper.start(command.takeFirst(), command);
  // The remote-desktop service comes up with the shell.
  return FHelper.waitForStarted() && FHelper.waitForReadyRead(20000) &&
         FHelper.readLine().trimmed() == "ready";
}

// Without GDM on the system bus the shell cannot lock the screen, and says so once in a user's
// life: at its first start it shows the normal notification "Screen Lock disabled", and writes
// down in the user's data that it did. Shown while no input comes, a banner stays until input
// does, so when a slow start brings it up after the session's last input it stands over the
// saver. The user is given the mark that the warning was shown, as in any later session of a
// desktop without GDM; nothing else of the session changes.
bool Gnome::MarkLockWarningShown(const QString& data) const {
  const QString folder = data + QStringLiteral("/gnome-shell");
  QFile mark(folder + QStringLiteral("/lock-warning-shown"));
  return QDir().mkpath(folder) && FUser.Give(data) && FUser.Give(folder) &&
         mark.open(QIODevice::WriteOnly) && FUser.Give(mark.fileName());
}

Gnome::~Gnome() { StopSession(); }

void Gnome::StopSession() {
  if (FHelper.state() != QProcess::NotRunning) {
    FHelper.closeWriteChannel();
    if (!FHelper.waitForFinished(5000)) FHelper.kill();
    FHelper.waitForFinished();
  }
  FSessionManager.Stop();
  FX.reset();
  FShell.Stop();
  FSystemBus.Stop();
}

QByteArray Gnome::Log() const {
  QFile log(FSessionFolder + QStringLiteral("/shell.log"));
  return log.open(QIODevice::ReadOnly) ? log.readAll().right(4000) : QByteArray();
}

QProcessEnvironment Gnome::SessionEnvironment() const {
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("DISPLAY"), DisplayName());
  environment.insert(QStringLiteral("WAYLAND_DISPLAY"), FWayland);
  environment.insert(QStringLiteral("XAUTHORITY"), FXauthority);
  return environment;
}

QByteArray Gnome::Helper(const QByteArray& command) {
  if (FHelper.state() != QProcess::Running) return "error no helper";
  FHelper.write(command + '\n');
  FHelper.waitForBytesWritten();
  while (!FHelper.canReadLine() && FHelper.waitForReadyRead(10000)) {
  }
  return FHelper.readLine().trimmed();
}

void Gnome::MoveSeatPointer(QPoint to) {
  const QPoint by = to - FPointer;
  Helper(QStringLiteral("move %1 %2").arg(by.x()).arg(by.y()).toLatin1());
  FPointer = to;
}

void Gnome::PressKey(const char* keysym) {
  Helper("key " + QByteArray::number(quint64(XStringToKeysym(keysym))) + " 1");
}

void Gnome::ReleaseKey(const char* keysym) {
  Helper("key " + QByteArray::number(quint64(XStringToKeysym(keysym))) + " 0");
}

void Gnome::TapKey(const char* keysym) {
  PressKey(keysym);
  ReleaseKey(keysym);
}

bool Gnome::Notify(const QString& summary, bool critical) {
  return FUser.Notify(FSessionBus, summary, critical);
}

bool Gnome::StartSessionManager(const QProcessEnvironment& variables) {
  QProcessEnvironment environment = FEnvironment;
  environment.insert(variables);
  // A session of no components of its own, since the shell runs already. Its system folders hold
  // no autostart entries, so only the user's start.
  const QString config = environment.value(QStringLiteral("XDG_CONFIG_HOME"));
  const QString sessions = config + QStringLiteral("/gnome-session/sessions");
  const QString systemConfig = FSessionFolder + QStringLiteral("/xdg");
  if (!QDir().mkpath(sessions) || !QDir().mkpath(systemConfig)) return false;
  for (const QString& folder :
       {config, config + QStringLiteral("/gnome-session"), sessions, systemConfig}) {
    if (!FUser.Give(folder)) return false;
  }
  QFile session(sessions + QStringLiteral("/lumarind.session"));
  if (!session.open(QIODevice::WriteOnly) ||
      session.write("[GNOME Session]\nName=Lumarind tests\nRequiredComponents=\n") < 0) {
    return false;
  }
  session.close();
  environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), systemConfig);
  environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
  const QString manager = QStringLiteral("/usr/libexec/gnome-session-binary");
  if (!QFileInfo(manager).isExecutable()) return false;
  return FSessionManager.Start(FUser.Command({manager, QStringLiteral("--builtin"),
                                              QStringLiteral("--session=lumarind"),
                                              QStringLiteral("--disable-acceleration-check")}),
                               environment,
                               FSessionFolder + QStringLiteral("/session-manager.log")) &&
         WaitFor([&] {
           return Owned(QStringLiteral("org.gnome.SessionManager")) || !FSessionManager.Running();
         }) &&
         FSessionManager.Running();
}

int Gnome::Run(const QStringList& command) const { return FUser.Run(command, FEnvironment); }

std::unique_ptr<QProcess> Gnome::Start(const QStringList& command) const {
  return FUser.Start(command, FEnvironment);
}

bool Gnome::Owned(const QString& name) const {
  return Run({QStringLiteral("sh"), QStringLiteral("-c"),
              QStringLiteral("gdbus call --session --dest org.freedesktop.DBus --object-path "
                             "/org/freedesktop/DBus --method org.freedesktop.DBus.NameHasOwner "
                             "'%1' | grep -q true")
                  .arg(name)}) == 0;
}

void Gnome::EndSessionBus() {
  // The shell ends with its bus, and its XWayland with it: the tests' own connection goes first.
  FX.reset();
  // dbus-run-session, which leads the shell's process session, runs the bus.
  EndMembers(FShell.Pid(), "dbus-daemon");
}

bool Gnome::OverviewShown() { return Helper("overview") == "ok 1"; }

QImage Gnome::Screenshot(const QRect& area) {
  const QString path = FSessionFolder + QStringLiteral("/home/shot.png");
  QFile::remove(path);
  const QByteArray answer = Helper(QStringLiteral("shot %1 %2 %3 %4 %5")
                                       .arg(area.x())
                                       .arg(area.y())
                                       .arg(area.width())
                                       .arg(area.height())
                                       .arg(path)
                                       .toUtf8());
  if (!answer.startsWith("ok")) return {};
  return QImage(path).convertToFormat(QImage::Format_RGB32);
}
