// The idle watcher end to end, on each session it serves here: a plain X server, and sway, KDE
// Plasma and GNOME Shell on Wayland with their XWayland. Each case runs on each session; the
// watcher gets a private session bus (GNOME's own bus on GNOME), and idle times of three seconds.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <iostream>
#include <memory>

#include "tests/e2e/ChildOfTest.h"
#include "tests/e2e/OneClientDisplay.h"
#include "tests/e2e/WaylandSessions.h"
#include "tests/e2e/XServer.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PrivateBus.h"

namespace {

const QStringList kIdle = {QStringLiteral("--idle"), QStringLiteral("0.05")};
constexpr int kIdleMilliseconds = 3000;
// Input and the start of a program reach the session within this much of the test's clock.
constexpr int kSlack = 300;
// A saver that has not come by then will not come.
constexpr int kStartLimit = 20000;

// The processes whose parent is the process.
QList<qint64> Children(qint64 parent) {
  QList<qint64> children;
  const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
  for (const QString& entry : entries) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    if (!number) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    // pid (name) state ppid ...; the name may hold blanks and parentheses.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 1 && fields.at(1).toLongLong() == parent) children << pid;
  }
  return children;
}

bool Alive(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray line = stat.readAll();
  return line.mid(line.lastIndexOf(')') + 2, 1) != "Z";
}

QDBusMessage CallScreenSaver(QDBusConnection bus, const QString& method,
                             const QVariantList& arguments) {
  QDBusMessage message = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
      QStringLiteral("org.freedesktop.ScreenSaver"), method);
  message.setArguments(arguments);
  return bus.call(message);
}

// A video player holding an idle inhibitor through the session's own mechanism, until it lets go
// of it as a film ends, or leaves without a word.
class Player {
 public:
  virtual ~Player() = default;
  // Why the inhibitor is not held, or was not released; empty while all went well.
  const QString& Failure() const { return FFailure; }
  virtual void Release() = 0;
  virtual void Leave() = 0;

 protected:
  QString FFailure;
};

// A client of org.freedesktop.ScreenSaver with a connection of its own to a session bus.
class ScreenSaverPlayer : public Player {
 public:
  explicit ScreenSaverPlayer(const QString& address)
      : FBus(QDBusConnection::connectToBus(address, QStringLiteral("player"))) {
    const QDBusMessage inhibit = CallScreenSaver(
        FBus, QStringLiteral("Inhibit"), {QStringLiteral("player"), QStringLiteral("a film")});
    if (inhibit.type() == QDBusMessage::ReplyMessage) {
      FCookie = inhibit.arguments().value(0);
    } else {
      FFailure = inhibit.errorMessage();
    }
  }
  ~ScreenSaverPlayer() override { Leave(); }

  void Release() override {
    const QDBusMessage release = CallScreenSaver(FBus, QStringLiteral("UnInhibit"), {FCookie});
    if (release.type() != QDBusMessage::ReplyMessage) FFailure = release.errorMessage();
  }
  // The connection closes when the last handle of it goes.
  void Leave() override {
    FBus = QDBusConnection(QStringLiteral("left"));
    QDBusConnection::disconnectFromBus(QStringLiteral("player"));
  }

 private:
  QDBusConnection FBus;
  QVariant FCookie;
};

// gnome-session-inhibit, GNOME's own client of the session's inhibitors, run as the session's
// user: it holds an idle inhibitor while its command, a read of its standard input, runs.
class GnomePlayer : public Player {
 public:
  explicit GnomePlayer(Gnome& gnome)
      : FProcess(gnome.Start({QStringLiteral("gnome-session-inhibit"), QStringLiteral("--inhibit"),
                              QStringLiteral("idle"), QStringLiteral("--reason"),
                              QStringLiteral("a film"), QStringLiteral("sh"), QStringLiteral("-c"),
                              QStringLiteral("read line")})) {
    if (!gnome.WaitFor([&] { return Inhibited(gnome); })) {
      FFailure = QStringLiteral("gnome-session has no idle inhibitor");
    }
  }
  ~GnomePlayer() override { Leave(); }

  // gnome-session's own answer.
  static bool Inhibited(const Gnome& gnome) {
    return gnome.Run({QStringLiteral("sh"), QStringLiteral("-c"),
                      QStringLiteral("gdbus call --session --dest org.gnome.SessionManager "
                                     "--object-path /org/gnome/SessionManager --method "
                                     "org.gnome.SessionManager.IsInhibited 8 | grep -q true")}) ==
           0;
  }
  // Its command ends; it ends with it.
  void Release() override {
    FProcess->closeWriteChannel();
    if (!FProcess->waitForFinished(5000)) FFailure = QStringLiteral("the player did not end");
  }
  void Leave() override {
    if (FProcess->state() == QProcess::NotRunning) return;
    FProcess->kill();
    FProcess->waitForFinished();
  }

 private:
  std::unique_ptr<QProcess> FProcess;
};

// Waits a bounded time for the process's next line on standard output; true when it is the word.
bool SaysLine(QProcess& process, const char* word) {
  while (!process.canReadLine()) {
    if (!process.waitForReadyRead(10000)) return false;
  }
  return process.readLine().trimmed() == word;
}

// A player of Plasma's session, run as its user since only that user reaches Plasma's bus: it
// holds an inhibitor of the screen locker's org.freedesktop.ScreenSaver until it lets go, or
// leaves the bus as its standard input ends.
class PlasmaPlayer : public Player {
 public:
  explicit PlasmaPlayer(const Kde& kde)
      : FProcess(kde.Start({QStringLiteral(INHIBIT_PLAYER_BINARY)})) {
    if (!SaysLine(*FProcess, "held")) FFailure = QStringLiteral("the player holds no inhibitor");
  }
  ~PlasmaPlayer() override { Leave(); }

  void Release() override {
    FProcess->write("release\n");
    if (!SaysLine(*FProcess, "released")) FFailure = QStringLiteral("the player did not let go");
  }
  void Leave() override {
    if (FProcess->state() == QProcess::NotRunning) return;
    FProcess->closeWriteChannel();
    if (FProcess->waitForFinished(5000)) return;
    FProcess->kill();
    FProcess->waitForFinished();
  }

 private:
  std::unique_ptr<QProcess> FProcess;
};

// The session bus of a row of the table. The test's own, or the session's: GNOME's idle monitor
// is on the shell's bus, and Plasma's screen locker in KWin serves org.freedesktop.ScreenSaver on
// the session's; those admit only the session's user, so there the watcher and the players run as
// that user. On GNOME gnome-session runs beside the shell, as in a GNOME session.
enum class SessionBus { Test, Shell, Plasma };

// One session of the table and how to make it.
struct SessionCase {
  const char* name;
  std::unique_ptr<Desktop> (*start)(QString& unavailable);
  SessionBus bus = SessionBus::Test;
};

std::unique_ptr<Desktop> StartX11(QString&) { return std::make_unique<XServer>(); }

template <class Session>
std::unique_ptr<Desktop> StartWayland(QString& unavailable) {
  auto session = std::make_unique<Session>();
  unavailable = session->Unavailable();
  return session;
}

std::unique_ptr<Desktop> StartPlasmaWithItsLocker(QString& unavailable) {
  auto session = std::make_unique<Kde>(QSize(1024, 768), true);
  unavailable = session->Unavailable();
  return session;
}

const SessionCase kSessions[] = {
    {"X11", StartX11},
    {"sway", StartWayland<Sway>},
    {"kde", StartWayland<Kde>},
    {"gnome", StartWayland<Gnome>, SessionBus::Shell},
    {"kde_locker", StartPlasmaWithItsLocker, SessionBus::Plasma},
};

// The user the tests' desktop sessions run as: nobody when the tests run as root.
struct SessionUserIds {
  uid_t uid = ::getuid();
  gid_t gid = ::getgid();
  SessionUserIds() {
    if (uid != 0) return;
    if (const passwd* nobody = ::getpwnam("nobody")) {
      uid = nobody->pw_uid;
      gid = nobody->pw_gid;
    }
  }
};

class IdleWatcherTest : public IsolatedTest, public ::testing::WithParamInterface<SessionCase> {
 protected:
  void SetUp() override {
    IsolatedTest::SetUp();
    QString unavailable;
    Session = GetParam().start(unavailable);
    if (!unavailable.isEmpty()) GTEST_SKIP() << unavailable.toStdString();
    if (auto* wayland = dynamic_cast<WaylandSession*>(Session.get())) {
      ASSERT_TRUE(wayland->Running()) << wayland->Log().toStdString();
    }
    if (Gnome* gnome = Shell()) {
      ASSERT_TRUE(gnome->StartSessionManager()) << "no gnome-session";
    }
    if (Kde* kde = Plasma()) {
      // Plasma's screen locker hands the inhibitors it is given on to PowerDevil's policy agent.
      // PowerDevil is not installed here, and needs UPower on a system bus: a stand-in of its
      // policy agent runs on Plasma's bus as the session's user instead.
      FPolicyAgent = kde->Start({QStringLiteral(POLICY_AGENT_BINARY)});
      ASSERT_TRUE(SaysLine(*FPolicyAgent, "ready")) << "the policy agent's stand-in did not start";
    }
    ASSERT_FALSE(Bus.Address().isEmpty()) << "no dbus-daemon";
    Touch();
  }

  void TearDown() override {
    if (FPolicyAgent != nullptr) {
      FPolicyAgent->kill();
      FPolicyAgent->waitForFinished();
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("observer"));
    IsolatedTest::TearDown();
  }

  // The GNOME session, whose bus is the shell's; null for the others.
  Gnome* Shell() const {
    return GetParam().bus == SessionBus::Shell ? static_cast<Gnome*>(Session.get()) : nullptr;
  }
  // The Plasma session whose bus is the watcher's; null for the others.
  Kde* Plasma() const {
    return GetParam().bus == SessionBus::Plasma ? static_cast<Kde*>(Session.get()) : nullptr;
  }
  QString BusAddress() const {
    if (const Gnome* gnome = Shell()) return gnome->SessionBus();
    if (const Kde* kde = Plasma()) return kde->SessionBus();
    return Bus.Address();
  }

  QProcessEnvironment Environment() {
    QProcessEnvironment environment;
    if (auto* wayland = dynamic_cast<WaylandSession*>(Session.get())) {
      environment = wayland->SessionEnvironment();
      environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString());
    }
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), BusAddress());
    return environment;
  }

  // A player that holds an inhibitor through the session's mechanism.
  std::unique_ptr<Player> Play() {
    if (Gnome* gnome = Shell()) return std::make_unique<GnomePlayer>(*gnome);
    if (const Kde* kde = Plasma()) return std::make_unique<PlasmaPlayer>(*kde);
    return std::make_unique<ScreenSaverPlayer>(Bus.Address());
  }

  std::unique_ptr<ProgramProcess> StartWatcher() {
    if (GetParam().bus == SessionBus::Test) {
      return std::make_unique<ProgramProcess>(*Session, ConfigDir(), RuntimeDir(), kIdle,
                                              Environment());
    }
    // Folders of the session's user, in one it can reach.
    const SessionUserIds user;
    const QString config = UserFolder() + QStringLiteral("/config");
    const QString runtime = UserFolder() + QStringLiteral("/runtime");
    QDir().mkpath(config);
    QDir().mkpath(runtime);
    for (const QString& folder : {config, runtime}) {
      ::chmod(QFile::encodeName(folder).constData(), 0700);
      [[maybe_unused]] const int owned =
          ::chown(QFile::encodeName(folder).constData(), user.uid, user.gid);
    }
    return std::make_unique<ProgramProcess>(*Session, config, runtime, kIdle, Environment(),
                                            [user] {
                                              ::setgroups(0, nullptr);
                                              [[maybe_unused]] const int group = ::setgid(user.gid);
                                              [[maybe_unused]] const int self = ::setuid(user.uid);
                                            });
  }

  // Input, as a user gives it: the pointer to the other of two places far apart.
  void Touch() {
    // Started first: the move may reach the session before MovePointer returns.
    SinceInput.start();
    FLeft = !FLeft;
    Session->MovePointer(FLeft ? QPoint(150, 150) : QPoint(250, 250));
  }

  bool ClockShown() {
    return CountPixels(Session->Screenshot(QRect(312, 334, 400, 100)), kClockBlue) > 500;
  }

  // The watcher's saver, once it shows; 0 when none came.
  qint64 WaitForSaver(ProgramProcess& watcher) {
    qint64 saver = 0;
    Session->WaitFor(
        [&] {
          const QList<qint64> children = Children(watcher.Pid());
          saver = children.isEmpty() ? 0 : children.first();
          return saver != 0 && ClockShown();
        },
        kStartLimit);
    return saver;
  }

  // Touches the session until the saver ends; true when it did.
  bool EndSaver(qint64 saver) {
    return Session->WaitFor([&] {
      Touch();
      return !Alive(saver);
    });
  }

  // A folder the session's user reaches.
  QString UserFolder() {
    ::chmod(QFile::encodeName(FUserFolder.path()).constData(), 0711);
    return FUserFolder.path();
  }

  // The watcher holds its lock and watches: it serves the inhibit service on the session bus
  // where nobody else does; where Plasma serves it, it has started a saver, which is ended.
  bool Watching(ProgramProcess& watcher) {
    const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
    if (Gnome* gnome = Shell()) return Session->WaitFor([&] { return gnome->Owned(service); });
    if (Plasma() != nullptr) {
      const qint64 saver = WaitForSaver(watcher);
      return saver != 0 && EndSaver(saver) &&
             Session->WaitFor([&] { return Children(watcher.Pid()).isEmpty(); });
    }
    const QDBusConnection bus =
        QDBusConnection::connectToBus(Bus.Address(), QStringLiteral("observer"));
    return Session->WaitFor([&] { return bus.interface()->isServiceRegistered(service); });
  }

  // No saver came until that long after the last input.
  bool NoSaverUntil(ProgramProcess& watcher, int milliseconds) {
    while (SinceInput.elapsed() < milliseconds) {
      if (!Children(watcher.Pid()).isEmpty()) return false;
      QThread::msleep(100);
    }
    return true;
  }

  PrivateBus Bus;
  std::unique_ptr<Desktop> Session;
  QElapsedTimer SinceInput;

 private:
  bool FLeft = false;
  QTemporaryDir FUserFolder;
  std::unique_ptr<QProcess> FPolicyAgent;
};

TEST_P(IdleWatcherTest, StartsAfterTheIdleTimeEndsOnInputAndStartsAgainThreeTimes) {
  const auto watcher = StartWatcher();
  qint64 last = 0;
  for (int cycle = 1; cycle <= 3; ++cycle) {
    const qint64 saver = WaitForSaver(*watcher);
    ASSERT_NE(saver, 0) << "cycle " << cycle << ": " << watcher->ErrorOutput().toStdString();
    EXPECT_GE(SinceInput.elapsed(), kIdleMilliseconds - kSlack)
        << "cycle " << cycle << " too early";
    EXPECT_NE(saver, last);
    last = saver;
    ASSERT_TRUE(EndSaver(saver)) << "cycle " << cycle;
  }
  ASSERT_TRUE(Session->WaitFor([&] { return Children(watcher->Pid()).isEmpty(); }));
  EXPECT_TRUE(watcher->Running()) << "only the watcher is left";
  const QByteArray errors = watcher->ErrorOutput();
  EXPECT_FALSE(errors.contains("the saver")) << errors.toStdString();
}

TEST_P(IdleWatcherTest, AnInhibitorKeepsTheSaverAwayReleasedItStartsAfterTheIdleTime) {
  const auto watcher = StartWatcher();
  ASSERT_TRUE(Watching(*watcher)) << watcher->ErrorOutput().toStdString();
  const std::unique_ptr<Player> player = Play();
  ASSERT_TRUE(player->Failure().isEmpty()) << player->Failure().toStdString();
  Touch();

  ASSERT_TRUE(NoSaverUntil(*watcher, 2 * kIdleMilliseconds)) << "started while inhibited";
  player->Release();
  ASSERT_TRUE(player->Failure().isEmpty()) << player->Failure().toStdString();
  QElapsedTimer sinceRelease;
  sinceRelease.start();
  const qint64 saver = WaitForSaver(*watcher);
  ASSERT_NE(saver, 0) << watcher->ErrorOutput().toStdString();
  EXPECT_GE(sinceRelease.elapsed(), kIdleMilliseconds - kSlack) << "counts from the release";
  EXPECT_TRUE(EndSaver(saver));
}

TEST_P(IdleWatcherTest, AnInhibitorGoesWithThePlayerLeaving) {
  const auto watcher = StartWatcher();
  ASSERT_TRUE(Watching(*watcher)) << watcher->ErrorOutput().toStdString();
  const std::unique_ptr<Player> player = Play();
  ASSERT_TRUE(player->Failure().isEmpty()) << player->Failure().toStdString();
  Touch();
  ASSERT_TRUE(NoSaverUntil(*watcher, kIdleMilliseconds + 1000)) << "started while inhibited";
  player->Leave();
  const qint64 saver = WaitForSaver(*watcher);
  ASSERT_NE(saver, 0) << watcher->ErrorOutput().toStdString();
  EXPECT_TRUE(EndSaver(saver));
}

TEST_P(IdleWatcherTest, ASecondWatcherEndsAtOnce) {
  const auto first = StartWatcher();
  ASSERT_TRUE(Watching(*first)) << first->ErrorOutput().toStdString();
  const auto second = StartWatcher();
  EXPECT_EQ(second->WaitForExit(), 0);
  EXPECT_TRUE(first->Running());
}

TEST_P(IdleWatcherTest, SigtermEndsTheWatcherAndItsSaver) {
  const auto watcher = StartWatcher();
  const qint64 saver = WaitForSaver(*watcher);
  ASSERT_NE(saver, 0) << watcher->ErrorOutput().toStdString();
  watcher->Signal(SIGTERM);
  EXPECT_EQ(watcher->WaitForExit(), 0);
  EXPECT_FALSE(Alive(saver));
}

TEST_P(IdleWatcherTest, TheSessionEndingEndsTheWatcher) {
  const auto watcher = StartWatcher();
  ASSERT_TRUE(Watching(*watcher)) << watcher->ErrorOutput().toStdString();
  Session.reset();
  EXPECT_EQ(watcher->WaitForExit(), 0) << watcher->ErrorOutput().toStdString();
}

TEST_P(IdleWatcherTest, TheSessionBusEndingEndsTheWatcher) {
  const auto watcher = StartWatcher();
  ASSERT_TRUE(Watching(*watcher)) << watcher->ErrorOutput().toStdString();
  if (Gnome* gnome = Shell()) {
    gnome->EndSessionBus();
  } else if (Kde* kde = Plasma()) {
    kde->EndSessionBus();
  } else {
    QDBusConnection::disconnectFromBus(QStringLiteral("observer"));
    Bus.End();
  }
  EXPECT_EQ(watcher->WaitForExit(), 0) << watcher->ErrorOutput().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sessions, IdleWatcherTest, ::testing::ValuesIn(kSessions),
                         CaseName<IdleWatcherTest::ParamType>);

// A watcher on the desktop, with no bus, ends with exit code 1 and one line that names the cause.
void ExpectRefusal(const Desktop& desktop, const char* cause,
                   QProcessEnvironment environment = {}) {
  QTemporaryDir folder;
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                     QStringLiteral("unix:path=/nonexistent"));
  ProgramProcess watcher(desktop, folder.path(), folder.path(), kIdle, environment);
  EXPECT_EQ(watcher.WaitForExit(), 1);
  const QByteArray error = watcher.ErrorOutput();
  EXPECT_TRUE(error.contains(cause)) << error.toStdString();
  EXPECT_EQ(error.count('\n'), 1) << error.toStdString();
}

// Under XWayland with no Wayland idle notification to ask (the watcher is not told of sway), the
// watcher says what the session lacks instead of trusting XWayland's idle time.
TEST(IdleWatcherRefusalTest, XWaylandAloneIsRefusedInOneLine) {
  Sway sway;
  if (!sway.Unavailable().isEmpty()) GTEST_SKIP() << sway.Unavailable().toStdString();
  ExpectRefusal(sway, "XWayland");
}

// Weston offers no idle notification to other programs: the watcher refuses there.
TEST(IdleWatcherRefusalTest, WestonIsRefusedInOneLine) {
  Weston weston;
  if (!weston.Unavailable().isEmpty()) GTEST_SKIP() << weston.Unavailable().toStdString();
  ASSERT_TRUE(weston.Running()) << weston.Log().toStdString();
  ExpectRefusal(weston, "XWayland", weston.SessionEnvironment());
}

TEST(IdleWatcherRefusalTest, AnXscreensaverDaemonIsLeftTheScreen) {
  if (QStandardPaths::findExecutable(QStringLiteral("xscreensaver")).isEmpty()) {
    GTEST_SKIP() << "xscreensaver is not installed";
  }
  XServer x;
  QTemporaryDir home;
  QProcess daemon;
  QProcessEnvironment daemonEnvironment = QProcessEnvironment::systemEnvironment();
  daemonEnvironment.insert(QStringLiteral("DISPLAY"), x.DisplayName());
  daemonEnvironment.insert(QStringLiteral("HOME"), home.path());
  daemon.setProcessEnvironment(daemonEnvironment);
  EndWithTest(daemon);
  daemon.start(QStringLiteral("xscreensaver"), {QStringLiteral("-no-splash")});
  ASSERT_TRUE(daemon.waitForStarted());
  ASSERT_TRUE(x.WaitFor([&] {
    QProcess query;
    query.setProcessEnvironment(daemonEnvironment);
    query.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_SCREENSAVER_STATUS")});
    return query.waitForFinished() && query.readAll().contains("=");
  }));
  ExpectRefusal(x, "xscreensaver");
  daemon.terminate();
  daemon.waitForFinished();
}

}  // namespace

// The watcher's X server may have no other client yet, as Xvfb or a session started with the
// watcher as its first program: a server resets when its last client leaves, and refuses new ones
// while it does. The watcher keeps the one connection it found the counter on.
TEST(IdleWatcherX11Test, WatchesOnTheConnectionItProbedWith) {
  XServer x;
  QTemporaryDir folder;
  OneClientDisplay display(x.DisplayName(), folder.filePath(QStringLiteral("display.xauth")));
  ASSERT_TRUE(display.Taken());
  PrivateBus bus;
  ASSERT_FALSE(bus.Address().isEmpty());
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("DISPLAY"), display.DisplayName());
  environment.insert(QStringLiteral("XAUTHORITY"), folder.filePath(QStringLiteral("none")));
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
  ProgramProcess watcher(x, folder.path(), folder.path(), kIdle, environment);
  const QDBusConnection observer =
      QDBusConnection::connectToBus(bus.Address(), QStringLiteral("observer"));
  const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
  ASSERT_TRUE(x.WaitFor(
      [&] { return !watcher.Running() || observer.interface()->isServiceRegistered(service); }));
  EXPECT_TRUE(watcher.Running()) << watcher.ErrorOutput().toStdString();
  EXPECT_EQ(watcher.ErrorOutput(), QByteArray());
}
