#include "InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "Paths.h"

QString InstanceLock::LockPath(const QString& program) {
  const QString runtime = RuntimeDirectory();
  if (!runtime.isEmpty()) return runtime + u'/' + program + QStringLiteral(".lock");
  return QDir::tempPath() + u'/' + program + u'-' + QString::number(::getuid()) +
         QStringLiteral(".lock");
}

InstanceLock::InstanceLock(const QString& program) {
  const QByteArray path = QFile::encodeName(LockPath(program));
  // No links followed and only a file of our own accepted: in a shared temporary folder another
  // user could otherwise plant the lock file, or a link to a file of ours.
  FDescriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (FDescriptor < 0) return;
  struct stat info {};
  if (::fstat(FDescriptor, &info) != 0 || info.st_uid != ::getuid() || !S_ISREG(info.st_mode)) {
    ::close(FDescriptor);
    FDescriptor = -1;
    return;
  }
  if (::flock(FDescriptor, LOCK_EX | LOCK_NB) != 0) FPrevious = true;
}

InstanceLock::~InstanceLock() {
  if (FDescriptor >= 0) ::close(FDescriptor);
}
