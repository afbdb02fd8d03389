#include "WindowManager.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <string>
#include <vector>

#include "ChildOfTest.h"
#include "SessionProcess.h"
#include "SessionReaper.h"
#include "SessionUser.h"
#include "XServer.h"

const WindowManagerKind kWindowManagers[8] = {
    {"openbox", {QStringLiteral("openbox")}, false},
    {"metacity", {QStringLiteral("metacity")}, false},
    {"icewm", {QStringLiteral("icewm")}, false},
    // Its style's wallpaper needs a picture setter that a plain machine lacks, and the window that
    // says so comes up late and takes the focus: keep the style's background out.
    {"fluxbox", {QStringLiteral("fluxbox")}, false, ".fluxbox/overlay", "background: none\n"},
    {"xfwm4", {QStringLiteral("xfwm4")}, true},
    {"mutter",
     {QStringLiteral("mutter"), QStringLiteral("--x11"), QStringLiteral("--replace"),
      QStringLiteral("--sm-disable")},
     true},
    {"kwin_x11", {QStringLiteral("kwin_x11"), QStringLiteral("--replace")}, true},
    // A compositing manager of its own beside a window manager that has none.
    {"openbox_picom",
     {QStringLiteral("sh"), QStringLiteral("-c"),
      QStringLiteral("picom --backend xrender --no-fading-openclose & exec openbox")},
     false},
};

namespace {

// Reaps the process when it has ended.
bool Exited(pid_t pid) {
  int status = 0;
  const pid_t result = ::waitpid(pid, &status, WNOHANG);
  return result == pid || result < 0;
}

}  // namespace

WindowManager::WindowManager(XServer& server, const WindowManagerKind& kind,
                             const QString& folder) {
  std::vector<std::string> command;
  if (kind.sessionBus) command = {"dbus-run-session", "--"};
  for (const QString& part : kind.command) command.push_back(part.toStdString());
  // The window manager's settings, caches and sockets stay in the test's folder.
  QProcessEnvironment variables = HomeEnvironment(folder, folder + QStringLiteral("/runtime"));
  variables.insert(QStringLiteral("DISPLAY"), server.DisplayName());
  std::vector<std::pair<std::string, std::string>> environment;
  for (const QString& name : variables.keys()) {
    environment.emplace_back(name.toStdString(), variables.value(name).toStdString());
  }
  QDir().mkpath(folder + QStringLiteral("/runtime"));
  QFile::setPermissions(folder + QStringLiteral("/runtime"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  if (kind.settingsPath != nullptr) {
    const QString path = folder + QLatin1Char('/') + QLatin1String(kind.settingsPath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(kind.settings);
  }
  FLog = folder + QStringLiteral("/window-manager.log");
  const unsigned long before = server.SupportingWmCheck();
  const pid_t test = ::getpid();
  FPid = ::fork();
  if (FPid == 0) {
    // A session of its own, by which everything it starts is found again when it stops.
    ::setsid();
    EndWithParent(test);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    const int log = ::open(FLog.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(log, 1);
    ::dup2(log, 2);
    std::vector<char*> argv;
    for (std::string& part : command) argv.push_back(part.data());
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  if (FPid < 0) return;
  WatchSession(FPid);
  // It has taken over once it names its check window on the root, that window names itself, and
  // it shows the windows of clients.
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 20000) {
    if (Exited(FPid)) {
      FPid = -1;
      return;
    }
    const unsigned long check = server.SupportingWmCheck();
    if (check != 0 && check != before) {
      // Some announce themselves before they handle requests, and drop those that come early.
      const bool maps = server.MapsAWindow();
      if (Exited(FPid)) {
        FPid = -1;
        return;
      }
      FManaging = maps;
      return;
    }
    QThread::msleep(20);
  }
}

QByteArray WindowManager::Log() const {
  QFile log(FLog);
  return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

WindowManager::~WindowManager() {
  // Each by its own id: the window manager, its bus, and the helpers the bus started.
  if (FPid <= 0) return;
  EndSession(FPid);
  ForgetSession(FPid);
}
