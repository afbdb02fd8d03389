// The real program on Qt's offscreen platform: one instance at a time, exit codes, signals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "platform/InstanceLock.h"
#include "tests/support/Fixtures.h"

namespace {

// Runs the built binary as a child process with the test's own configuration and runtime folders,
// which keeps its lock apart from that of a copy running on the desktop. The process tests call
// Start and then WaitUntilRunning before they signal the program or start a rival, because until
// the lock is held the outcome would depend on timing. LockHeld builds the lock's path itself, so
// it must agree with InstanceLock::LockPath.
class ProgramTest : public IsolatedTest {
 protected:
  std::unique_ptr<QProcess> Start(const QStringList& arguments) {
    // The caller owns the process, and QProcess's destructor kills a child still running, so a
    // failed test leaves none behind.
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigDir());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeDir());
    process->setProcessEnvironment(environment);
    process->start(QStringLiteral(VANTREL_BINARY), arguments);
    EXPECT_TRUE(process->waitForStarted());
    return process;
  }

  // Whether a process holds the lock file's flock, read from /proc/locks so that looking does not
  // take the lock for a moment, which would make a program starting then think it is a second copy.
  bool LockHeld() const {
    struct stat info {};
    const QByteArray path = QFile::encodeName(RuntimeDir() + QStringLiteral("/vantrel.lock"));
    // A file not yet created counts as not locked.
    if (::stat(path.constData(), &info) != 0) return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) return false;
    // /proc/locks writes major:minor:inode, so the colon and blank keep 123 from matching 5123 or
    // 1234.
    const QByteArray inode = ":" + QByteArray::number(qulonglong(info.st_ino)) + " ";
    for (const QByteArray& line : locks.readAll().split('\n')) {
      if (line.contains("FLOCK") && (line + ' ').contains(inode)) return true;
    }
    return false;
  }

  // Waits until the program has taken its lock, which it holds as long as it runs.
  void WaitUntilRunning(QProcess& process) {
    // Up to 500 waits of 20 ms, about 10 seconds; waitForFinished doubles as the pause and notices
    // an early exit.
    for (int i = 0; i < 500 && !LockHeld(); ++i) {
      ASSERT_FALSE(process.waitForFinished(20))
          << "ended early: " << process.readAllStandardError().toStdString();
    }
    ASSERT_TRUE(LockHeld());
  }

  static int EndWith(QProcess& process, int signal) {
    ::kill(pid_t(process.processId()), signal);
    EXPECT_TRUE(process.waitForFinished(10000));
    // An abnormal end gives the negated code, so it cannot pass for a normal exit with the same
    // number.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -process.exitCode();
  }
};

TEST_F(ProgramTest, LockLivesInTheRuntimeFolder) {
  EXPECT_EQ(InstanceLock::LockPath(QStringLiteral("vantrel")),
            RuntimeDir() + QStringLiteral("/vantrel.lock"));
  qunsetenv("XDG_RUNTIME_DIR");
  // The temporary folder is shared between users, so the user id goes into the name.
  EXPECT_EQ(InstanceLock::LockPath(QStringLiteral("vantrel")),
            QDir::tempPath() + QStringLiteral("/vantrel-%1.lock").arg(::getuid()));
}

TEST_F(ProgramTest, SecondInstanceEndsAtOnceAndTouchesNothing) {
  auto first = Start({QStringLiteral("/S")});
  WaitUntilRunning(*first);
  const QStringList configBefore = QDir(ConfigDir()).entryList(QDir::AllEntries | QDir::Hidden);
  for (const QStringList& arguments : {QStringList{}, QStringList{QStringLiteral("/S")}}) {
    auto second = Start(arguments);
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
  }
  // Compares names only: it notices entries added or removed, not changed contents.
  EXPECT_EQ(QDir(ConfigDir()).entryList(QDir::AllEntries | QDir::Hidden), configBefore);
  EXPECT_EQ(first->state(), QProcess::Running);
  EXPECT_EQ(EndWith(*first, SIGTERM), 0);
}

TEST_F(ProgramTest, KilledInstanceDoesNotBlockTheNext) {
  auto first = Start({});
  WaitUntilRunning(*first);
  ::kill(pid_t(first->processId()), SIGKILL);
  // The kernel drops the flock once the process is gone, even though SIGKILL allows no clean-up,
  // so the next start must wait for that.
  ASSERT_TRUE(first->waitForFinished(10000));
  auto next = Start({});
  WaitUntilRunning(*next);
  EXPECT_EQ(EndWith(*next, SIGTERM), 0);
}

TEST_F(ProgramTest, TerminationSignalsEndWithExitCodeZero) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    for (const QStringList& arguments : {QStringList{}, QStringList{QStringLiteral("/s")}}) {
      auto program = Start(arguments);
      WaitUntilRunning(*program);
      EXPECT_EQ(EndWith(*program, signal), 0) << "signal " << signal;
    }
  }
}

}  // namespace
