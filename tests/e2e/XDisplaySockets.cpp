#include "XDisplaySockets.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <cstring>

namespace {

QByteArray SocketPath(int number) { return "/tmp/.X11-unix/X" + QByteArray::number(number); }
QByteArray LockPath(int number) { return "/tmp/.X" + QByteArray::number(number) + "-lock"; }

// A listening socket at the path; in the abstract name space when abstract.
int Listen(const QByteArray& path, bool abstract) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const int offset = abstract ? 1 : 0;
  std::memcpy(address.sun_path + offset, path.constData(), size_t(path.size()));
  const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size());
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
      ::listen(fd, 16) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// One field of an authority file entry: its length, big-endian, then its bytes.
QByteArray Field(const QByteArray& bytes) {
  return QByteArray(1, char(bytes.size() >> 8)) + char(bytes.size() & 0xFF) + bytes;
}

}  // namespace

XDisplaySockets::XDisplaySockets(int first, const QString& xauthority) {
  for (int number = first; number < first + 200 && !Take(number); ++number) {
  }
  if (!Taken()) return;
  // One cookie for any host: family FamilyWild, no address.
  QByteArray cookie(16, 0);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(cookie.data()), 4);
  QFile file(xauthority);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(QByteArray("\xff\xff", 2) + Field({}) + Field(QByteArray::number(FNumber)) +
                 Field("MIT-MAGIC-COOKIE-1") + Field(cookie)) < 0) {
    Release();
  }
}

XDisplaySockets::~XDisplaySockets() { Release(); }

bool XDisplaySockets::Take(int number) {
  // The lock file says the number is in use, as an X server's own does.
  const int lock = ::open(LockPath(number).constData(), O_WRONLY | O_CREAT | O_EXCL, 0444);
  if (lock < 0) return false;
  const QByteArray pid = QByteArray::number(::getpid()).rightJustified(10) + '\n';
  const bool written = ::write(lock, pid.constData(), size_t(pid.size())) == pid.size();
  ::close(lock);
  ::mkdir("/tmp/.X11-unix", 01777);
  const int file = written ? Listen(SocketPath(number), false) : -1;
  const int abstract = file >= 0 ? Listen(SocketPath(number), true) : -1;
  if (abstract < 0) {
    if (file >= 0) {
      ::close(file);
      ::unlink(SocketPath(number).constData());
    }
    ::unlink(LockPath(number).constData());
    return false;
  }
  // Clients of every user connect; the cookie decides who gets in.
  ::chmod(SocketPath(number).constData(), 0777);
  FNumber = number;
  FSockets = {file, abstract};
  return true;
}

void XDisplaySockets::Release() {
  if (!Taken()) return;
  for (int fd : FSockets) ::close(fd);
  FSockets.clear();
  ::unlink(SocketPath(FNumber).constData());
  ::unlink(LockPath(FNumber).constData());
  FNumber = -1;
}
