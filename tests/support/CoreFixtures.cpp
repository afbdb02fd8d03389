/*
 * Gives tests private folders, a clock of their own and helpers that signal processes, make
 * unusual files and identify a file. VirtualClockTest lets IsolatedTest prepare the folders and
 * environment before it overrides the clock, and undoes both in reverse. The settings helpers
 * share one path under the temporary root.
 */
#include "CoreFixtures.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>

void SignalProcess(qint64 pid, int signal) {
  if (pid <= 0) {
    ADD_FAILURE() << "no process to send signal " << signal << " to: it has ended";
    return;
  }
  ::kill(pid_t(pid), signal);
}

namespace {

// Binding creates the socket's file, which stays after the descriptor is closed, so the path
// remains with nobody listening. The length test keeps a byte for the closing zero: with Linux's
// 108-byte sun_path, a name of 107 bytes fits and one of 108 is refused.
bool MakeSocket(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (std::size_t(name.size()) >= sizeof address.sun_path) return false;
  std::copy(name.begin(), name.end(), address.sun_path);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool bound =
      fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) ::close(fd);
  return bound;
}

bool MakeEndlessDevice(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  if (::geteuid() == 0) return ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 5)) == 0;
  return ::symlink("/dev/zero", name.constData()) == 0;
}

}  // namespace

const std::vector<SpecialFile>& SpecialFiles() {
  static const std::vector<SpecialFile> files{
      {"fifo",
       [](const QString& path) {
         return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
       }},
      {"folder", [](const QString& path) { return QDir().mkdir(path); }},
      {"socket", MakeSocket},
      {"endless device", MakeEndlessDevice},
  };
  return files;
}

// {0, 0} stands for a path that cannot be examined, such as a missing one. Permission bits are
// masked out, so a chmod does not look like a replacement.
std::pair<unsigned, unsigned long> FileIdentity(const QString& path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return {0, 0};
  return {unsigned(info.st_mode & S_IFMT), static_cast<unsigned long>(info.st_ino)};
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

// Opening for writing empties the file, so the bytes replace all earlier settings; the QFile's
// destructor flushes and closes it.
void IsolatedTest::WriteSettings(const QByteArray& bytes) const {
  QFile file(SettingsPath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A missing file and an empty one both give empty bytes; SettingsExist tells them apart.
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
