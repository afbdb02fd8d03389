// The harness itself: the program comes up on a real X server and goes away cleanly, a signal
// never strays to the tests' own process group, and windows that vanish while the harness looks
// at them do not end the test program.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>

#include "tests/e2e/ChildOfTest.h"
#include "tests/e2e/Sway.h"
#include "tests/e2e/WindowManager.h"
#include "tests/e2e/XServer.h"
#include "tests/support/Fixtures.h"

// After the X11 headers' macros can no longer clash with Qt's.
#include <X11/Xlib.h>

namespace {

class HarnessTest : public IsolatedTest {};

TEST_F(HarnessTest, DialogAppearsAndSigtermEndsItWithZero) {
  XServer server;
  ASSERT_TRUE(server.Running());
  ProgramProcess program(server, ConfigDir(), RuntimeDir(), {});
  ASSERT_TRUE(server.WaitFor([&] {
    return server.MappedWindowTitles().contains(
        QStringLiteral("Lumarind Screensaver - Configuration"));
  })) << program.ErrorOutput().toStdString();
  program.Signal(SIGTERM);
  EXPECT_EQ(program.WaitForExit(), 0);
}

// Such a server ends when its last client leaves. The program looks for a display before Qt starts;
// had that look closed its connection before Qt had one, it would have ended the server.
TEST_F(HarnessTest, DialogComesUpOnAServerThatEndsWithItsLastClient) {
  QProcess server;
  server.start(QStringLiteral("Xvfb"),
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-terminate"),
                QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                QStringLiteral("0"), QStringLiteral("640x480x24")});
  ASSERT_TRUE(server.waitForReadyRead(10000));
  const QString display = u':' + QString::fromLatin1(server.readAllStandardOutput()).trimmed();
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), display);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigDir());
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeDir());
  // No session bus: Qt would start one, as a further client of the server that outlives the
  // program.
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(VANTREL_BINARY), {});
  EXPECT_FALSE(program.waitForFinished(3000)) << program.readAllStandardError().toStdString();
  EXPECT_EQ(server.state(), QProcess::Running);
  if (program.state() == QProcess::Running) SignalProcess(program.processId(), SIGTERM);
  EXPECT_TRUE(program.waitForFinished(10000));
  EXPECT_EQ(program.exitCode(), 0);
  // The program was its last client.
  EXPECT_TRUE(server.waitForFinished(10000));
}

std::atomic<int> gStraySignals{0};

TEST_F(HarnessTest, SignalToAnEndedProgramFailsTheTestAndReachesNoOne) {
  XServer server;
  ProgramProcess program(server, ConfigDir(), RuntimeDir(), {QStringLiteral("--version")});
  ASSERT_EQ(program.WaitForExit(), 0);
  // A signal whose default is to be ignored, so that a stray one harms no process of the group.
  struct sigaction count {};
  struct sigaction old {};
  count.sa_handler = [](int) { ++gStraySignals; };
  sigemptyset(&count.sa_mask);
  ASSERT_EQ(::sigaction(SIGWINCH, &count, &old), 0);
  EXPECT_NONFATAL_FAILURE(program.Signal(SIGWINCH), "no process to send signal");
  ::sigaction(SIGWINCH, &old, nullptr);
  EXPECT_EQ(gStraySignals.load(), 0);
}

TEST_F(HarnessTest, WindowsVanishingWhileListedEndNothing) {
  XServer server;
  ASSERT_TRUE(server.Running());
  // Another client keeps many windows mapped and replaces the oldest as fast as it can, as a
  // program's boxes come and go: a window listed a moment ago is often gone when asked about. One
  // window of it stays, on top of them all, where the listing comes to it last.
  const QString steady = QStringLiteral("steady");
  const pid_t churn = ::fork();
  ASSERT_GE(churn, 0);
  if (churn == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // ends with the test program, whatever ends that
    Display* display = XOpenDisplay(server.DisplayName().toLatin1().constData());
    if (display == nullptr) ::_exit(1);
    const Window top =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    const QByteArray title = steady.toUtf8();
    XChangeProperty(display, top, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.constData()), int(title.size()));
    XMapWindow(display, top);
    Window windows[64] = {};
    for (unsigned long i = 0;; ++i) {
      Window& slot = windows[i % 64];
      if (slot != 0) XDestroyWindow(display, slot);
      slot = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
      XMapWindow(display, slot);
      XRaiseWindow(display, top);
      XSync(display, False);
    }
  }
  ASSERT_TRUE(server.WaitFor([&] { return server.MappedWindowTitles().contains(steady); }));
  QElapsedTimer timer;
  timer.start();
  int listings = 0;
  int steadyMissing = 0;
  for (; timer.elapsed() < 1500; ++listings) {
    steadyMissing += !server.MappedWindowTitles().contains(steady);
  }
  EXPECT_EQ(steadyMissing, 0) << "of " << listings << " listings";
  ::kill(churn, SIGKILL);
  ::waitpid(churn, nullptr, 0);
}

// A process as /proc shows it: its name, and its start time, which tells it from a later process
// that has been given the same id.
struct ProcessEntry {
  QString name;
  QByteArray started;
};

// The process's entry; none once it has ended or waits for its parent to reap it.
std::optional<ProcessEntry> Entry(pid_t pid, pid_t* parent = nullptr) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return std::nullopt;
  // pid (name) state ppid ... starttime (the 22nd field); the name may hold blanks and brackets.
  const QByteArray line = stat.readAll();
  const int open = line.indexOf('(');
  const int close = line.lastIndexOf(')');
  const QList<QByteArray> fields = line.mid(close + 2).split(' ');
  if (open < 0 || fields.size() < 20 || fields[0] == "Z") return std::nullopt;
  if (parent != nullptr) *parent = pid_t(fields[1].toInt());
  return ProcessEntry{QString::fromUtf8(line.mid(open + 1, close - open - 1)), fields[19]};
}

// The processes below the process, children and theirs.
std::map<pid_t, ProcessEntry> Descendants(pid_t root) {
  std::map<pid_t, std::pair<pid_t, ProcessEntry>> all;
  for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    const pid_t pid = pid_t(name.toInt());
    pid_t parent = 0;
    if (pid <= 0) continue;
    if (const auto entry = Entry(pid, &parent)) all.emplace(pid, std::pair(parent, *entry));
  }
  std::map<pid_t, ProcessEntry> below;
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [pid, process] : all) {
      if ((process.first == root || below.count(process.first) != 0) && below.count(pid) == 0) {
        below.emplace(pid, process.second);
        grew = true;
      }
    }
  }
  return below;
}

// Set for the test process that the test below starts, which then starts servers of the kinds
// the harness starts and waits to be killed.
constexpr char kServeUntilKilled[] = "LUMARIND_E2E_SERVE_UNTIL_KILLED";

[[noreturn]] void ServeUntilKilled(const QString& configDir, const QString& runtimeDir) {
  XServer server;
  // A window manager under dbus-run-session, whose bus and window manager are not its children.
  const auto xfwm4 = std::find_if(
      std::begin(kWindowManagers), std::end(kWindowManagers),
      [](const WindowManagerKind& kind) { return std::strcmp(kind.name, "xfwm4") == 0; });
  QTemporaryDir folder;
  const WindowManager manager(server, *xfwm4, folder.path());
  // A compositor with its XWayland, run as the session's user when the tests run as root.
  const Sway sway;
  ProgramProcess program(server, configDir, runtimeDir, {});
  std::cout << (server.Running() && manager.Running() && sway.Running() ? "serving" : "failed")
            << " (X server " << server.Running() << ", window manager " << manager.Running()
            << ", sway " << sway.Running() << ") " << sway.DisplayName().toStdString() << std::endl;
  for (;;) ::pause();
}

TEST_F(HarnessTest, ServersEndWithATestProcessThatIsKilled) {
  if (qEnvironmentVariableIsSet(kServeUntilKilled)) ServeUntilKilled(ConfigDir(), RuntimeDir());
  // The killed process leaves its temporary folders behind: they are made in this test's, which
  // the session's user reaches too.
  QTemporaryDir folder;
  QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ExeOther);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kServeUntilKilled), QStringLiteral("1"));
  environment.insert(QStringLiteral("TMPDIR"), folder.path());
  QProcess test;
  test.setProcessEnvironment(environment);
  test.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  EndWithTest(test);
  test.start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--gtest_filter=HarnessTest.ServersEndWithATestProcessThatIsKilled")});
  QByteArray said;
  QElapsedTimer timer;
  timer.start();
  while (!said.contains("serving") && !said.contains("failed") && timer.elapsed() < 120000 &&
         test.waitForReadyRead(int(120000 - timer.elapsed()))) {
    said += test.readAllStandardOutput();
  }
  ASSERT_TRUE(said.contains("serving")) << said.toStdString();

  std::map<pid_t, ProcessEntry> servers = Descendants(pid_t(test.processId()));
  // sway's XWayland is no child of sway's but one of a process that sway forks for it and that
  // ends at once: the one that serves sway's display.
  const QByteArray display = said.mid(said.lastIndexOf(':')).trimmed();
  for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile command(QStringLiteral("/proc/%1/cmdline").arg(name));
    if (!command.open(QIODevice::ReadOnly)) continue;
    const QList<QByteArray> arguments = command.readAll().split('\0');
    const auto entry = Entry(pid_t(name.toInt()));
    if (entry && entry->name == QLatin1String("Xwayland") && arguments.contains(display)) {
      servers.emplace(pid_t(name.toInt()), *entry);
    }
  }
  QStringList names;
  for (const auto& [pid, process] : servers) names << process.name;
  for (const char* expected : {"Xvfb", "dbus-daemon", "xfwm4", "sway", "Xwayland", "vantrel"}) {
    EXPECT_TRUE(names.contains(QLatin1String(expected)))
        << expected << " in " << names.join(u' ').toStdString();
  }
  ::kill(pid_t(test.processId()), SIGKILL);
  ASSERT_TRUE(test.waitForFinished());

  // Those the kernel kills at once, and what the reaper ends with a request and, a few seconds
  // later, a kill.
  const auto running = [&] {
    QStringList left;
    for (const auto& [pid, process] : servers) {
      const auto now = Entry(pid);
      if (now && now->started == process.started)
        left << QStringLiteral("%1 %2").arg(process.name).arg(pid);
    }
    return left;
  };
  timer.restart();
  QStringList left = running();
  while (!left.isEmpty() && timer.elapsed() < 20000) {
    QThread::msleep(50);
    left = running();
  }
  EXPECT_TRUE(left.isEmpty()) << left.join(QStringLiteral(", ")).toStdString();
  for (const auto& [pid, process] : servers) {
    const auto now = Entry(pid);
    if (now && now->started == process.started) ::kill(pid, SIGKILL);
  }
}

}  // namespace
