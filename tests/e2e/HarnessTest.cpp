// The harness itself: the program comes up on a real X server and goes away cleanly, a signal
// never strays to the tests' own process group, and windows that vanish while the harness looks
// at them do not end the test program.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <atomic>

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

}  // namespace
