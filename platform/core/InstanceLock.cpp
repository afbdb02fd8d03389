#include "InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include "Paths.h"

QString InstanceLock::RuntimeLockPath(const QString& program) {
  const QString runtime = RuntimeDirectory();
  if (runtime.isEmpty()) return QString();
  return runtime + u'/' + program + QStringLiteral(".lock");
}

QString InstanceLock::TemporaryLockPath(const QString& program) {
  // Named after the runtime folder too, so that copies started with another runtime folder (another
  // session) do not meet here, as they do not meet there.
  const QString runtime = RuntimeDirectory();
  const QString session =
      runtime.isEmpty()
          ? QString()
          : u'-' + QString::fromLatin1(QCryptographicHash::hash(QFile::encodeName(runtime),
                                                                QCryptographicHash::Sha256)
                                           .toHex()
                                           .left(16));
  return QDir::tempPath() + u'/' + program + u'-' + QString::number(::getuid()) + session +
         QStringLiteral(".lock");
}

InstanceLock::InstanceLock(const QString& program) {
  // Every copy locks each of the two files it can use, and is a second copy at the first one
  // another copy holds. Copies that see different runtime folders (one made or removed after the
  // first copy started, as Qt makes a missing one) still meet at the temporary folder's lock. A
  // runtime folder that is missing, not writable, or holds a lock file that is a link or another
  // user's is passed over.
  const QString temporary = TemporaryLockPath(program);
  for (const QString& path : {RuntimeLockPath(program), temporary}) {
    if (path.isEmpty()) continue;
    const Taken taken = Take(path);
    if (taken.descriptor < 0) continue;
    FDescriptors.push_back(taken.descriptor);
    if (FPath.isEmpty()) FPath = path;
    if (!taken.locked) {
      FPrevious = true;
      return;
    }
    if (path == temporary) FHeldTemporary = path;
  }
}

InstanceLock::Taken InstanceLock::Take(const QString& path) {
  // The holder of the temporary folder's lock removes its file when it ends. A copy that opened the
  // file just before that holds the lock of a file no longer named there, so it opens the name
  // again until the file it locked is the one the name gives.
  const QByteArray name = QFile::encodeName(path);
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int descriptor = Open(path);
    if (descriptor < 0) return {};
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) return {descriptor, false};
    struct stat opened {};
    struct stat named {};
    if (::fstat(descriptor, &opened) == 0 && ::lstat(name.constData(), &named) == 0 &&
        opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
      return {descriptor, true};
    }
    ::close(descriptor);
  }
  return {};
}

int InstanceLock::Open(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  // No links followed and only a file of our own accepted: in a shared temporary folder another
  // user could otherwise plant the lock file, or a link to a file of ours.
  const int descriptor = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (descriptor < 0) return -1;
  struct stat info {};
  if (::fstat(descriptor, &info) != 0 || info.st_uid != ::getuid() || !S_ISREG(info.st_mode)) {
    ::close(descriptor);
    return -1;
  }
  return descriptor;
}

InstanceLock::~InstanceLock() {
  // Removed while still locked, so that no copy takes the lock of a file about to go; a crash
  // leaves the file, and the next copy to end removes it.
  if (!FHeldTemporary.isEmpty()) ::unlink(QFile::encodeName(FHeldTemporary).constData());
  for (const int descriptor : FDescriptors) ::close(descriptor);
}
