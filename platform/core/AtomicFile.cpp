#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>

namespace {

// The file a chain of symbolic links ends at.
QString FinalTarget(const QString& path) {
  QString target = path;
  for (int hops = 0; hops < 40 && QFileInfo(target).isSymLink(); ++hops) {
    target = QFileInfo(target).symLinkTarget();
  }
  return target;
}

// Creates a new, empty file beside target under a name no other file has; -1 on failure.
int CreateBeside(const QString& target, QByteArray& name) {
  const QFileInfo info(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = QFile::encodeName(
        info.absolutePath() + QStringLiteral("/.") + info.fileName() +
        QStringLiteral(".%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, const QByteArray& bytes) {
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, std::size_t(left));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    left -= written;
  }
  return true;
}

}  // namespace

bool ReplaceFileContents(const QString& path, const QByteArray& bytes) {
  const QString target = FinalTarget(path);
  const QByteArray targetName = QFile::encodeName(target);
  struct stat old {};
  const bool exists = ::stat(targetName.constData(), &old) == 0;
  if (exists && (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;

  QByteArray temporary;
  const int fd = CreateBeside(target, temporary);
  if (fd < 0) return false;
  bool ok = (!exists || ::fchmod(fd, old.st_mode & 07777) == 0) && WriteAll(fd, bytes) &&
            ::fsync(fd) == 0;
  // A failed close can be the first report of a failed write.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.constData(), targetName.constData()) == 0;
  if (!ok) {
    ::unlink(temporary.constData());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  const int folder = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}
