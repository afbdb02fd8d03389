#include "InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "Paths.h"

QString InstanceLock::RuntimeLockPath(const QString& program) {
  const QString runtime = RuntimeDirectory();
  if (runtime.isEmpty()) return QString();
  return runtime + u'/' + program + QStringLiteral(".lock");
}

QString InstanceLock::TemporaryLockPath(const QString& program) {
  return QDir::tempPath() + u'/' + program + u'-' + QString::number(::getuid()) +
         QStringLiteral(".lock");
}

InstanceLock::InstanceLock(const QString& program) {
  // A runtime folder that is missing, not writable, or holds a lock file that is a link or
  // another user's would let a second copy run; the temporary folder serves then.
  const QString runtime = RuntimeLockPath(program);
  if ((runtime.isEmpty() || !Open(runtime)) && !Open(TemporaryLockPath(program))) return;
  if (::flock(FDescriptor, LOCK_EX | LOCK_NB) != 0) FPrevious = true;
}

bool InstanceLock::Open(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  // No links followed and only a file of our own accepted: in a shared temporary folder another
  // user could otherwise plant the lock file, or a link to a file of ours.
  const int descriptor = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (descriptor < 0) return false;
  struct stat info {};
  if (::fstat(descriptor, &info) != 0 || info.st_uid != ::getuid() || !S_ISREG(info.st_mode)) {
    ::close(descriptor);
    return false;
  }
  FDescriptor = descriptor;
  FPath = path;
  return true;
}

InstanceLock::~InstanceLock() {
  if (FDescriptor >= 0) ::close(FDescriptor);
}
