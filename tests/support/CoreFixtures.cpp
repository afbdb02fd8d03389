#include "CoreFixtures.h"

#include <signal.h>

#include <QDir>
#include <QFile>

void SignalProcess(qint64 pid, int signal) {
  if (pid <= 0) {
    ADD_FAILURE() << "no process to send signal " << signal << " to: it has ended";
    return;
  }
  ::kill(pid_t(pid), signal);
}

void IsolatedTest::SetUp() {
  ASSERT_TRUE(FRoot.isValid());
  QDir().mkpath(ConfigDir());
  QDir().mkpath(RuntimeDir());
  // Runtime folders are private to their user; Qt warns about any other.
  QFile::setPermissions(RuntimeDir(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  FOldConfig = qgetenv("XDG_CONFIG_HOME");
  FOldRuntime = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_CONFIG_HOME", ConfigDir().toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", RuntimeDir().toLocal8Bit());
}

void IsolatedTest::TearDown() {
  qputenv("XDG_CONFIG_HOME", FOldConfig);
  qputenv("XDG_RUNTIME_DIR", FOldRuntime);
}

void IsolatedTest::WriteSettings(const QByteArray& bytes) const {
  QFile file(SettingsPath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray IsolatedTest::ReadSettings() const {
  QFile file(SettingsPath());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool IsolatedTest::SettingsExist() const { return QFile::exists(SettingsPath()); }

void VirtualClockTest::SetUp() {
  IsolatedTest::SetUp();
  FClockOverride = std::make_unique<ClockOverride>(Clock);
}

void VirtualClockTest::TearDown() {
  FClockOverride.reset();
  IsolatedTest::TearDown();
}
