#include "AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// A temporary nobody has touched for this long, and whose save no longer holds its lock, belongs
// to a save that crashed: a running save locks its temporary at once and keeps it locked.
constexpr time_t kStaleSeconds = 60;

// The file a chain of symbolic links ends at, whether or not that file exists yet: a link to a
// missing file names where the new file goes.
QString FinalTarget(const QString& path) {
  QString target = path;
  for (int hops = 0; hops < 40; ++hops) {
    char link[PATH_MAX];
    const ssize_t size = ::readlink(QFile::encodeName(target).constData(), link, sizeof link);
    if (size <= 0 || std::size_t(size) == sizeof link) break;
    const QString next = QFile::decodeName(QByteArray(link, size));
    // A relative link is relative to the folder that holds it.
    target = next.startsWith(u'/') ? next : target.left(target.lastIndexOf(u'/') + 1) + next;
  }
  return target;
}

// The names of temporaries beside target: a dot, its name, a dot and eight hexadecimal digits.
QRegularExpression TemporaryNames(const QString& target) {
  return QRegularExpression(QRegularExpression::anchoredPattern(
      QStringLiteral("\\.") + QRegularExpression::escape(QFileInfo(target).fileName()) +
      QStringLiteral("\\.[0-9a-f]{8}")));
}

// Removes the temporaries of this user's saves of target that crashed before they were done.
void RemoveStaleTemporaries(const QString& target) {
  DIR* folder = ::opendir(QFile::encodeName(QFileInfo(target).absolutePath()).constData());
  if (folder == nullptr) return;
  const QRegularExpression names = TemporaryNames(target);
  const int folderFd = ::dirfd(folder);
  const time_t now = ::time(nullptr);
  while (const dirent* entry = ::readdir(folder)) {
    if (!names.match(QFile::decodeName(entry->d_name)).hasMatch()) continue;
    const int fd =
        ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    struct stat named {};
    // The lock tells a crashed save from one still running; the name is removed only while it is
    // still the file that was checked.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        now - info.st_mtime > kStaleSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == info.st_dev && named.st_ino == info.st_ino) {
      ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(folder);
}

// Creates a new, empty file beside target under a name no other file has, locked for as long as
// it is open; -1 on failure.
int CreateBeside(const QString& target, QByteArray& name) {
  const QFileInfo info(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = QFile::encodeName(
        info.absolutePath() + QStringLiteral("/.") + info.fileName() +
        QStringLiteral(".%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) ::flock(fd, LOCK_EX | LOCK_NB);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Whether the extended attribute is one a save carries over: the access ACL and the user's own.
bool Carried(const char* name) {
  return QByteArray(name) == "system.posix_acl_access" || QByteArray(name).startsWith("user.");
}

// Gives the new file the old one's access ACL and user extended attributes.
bool CopyAttributes(const QByteArray& from, int to) {
  const ssize_t size = ::listxattr(from.constData(), nullptr, 0);
  if (size < 0) return errno == ENOTSUP;
  std::vector<char> names(std::size_t(size) + 1);
  const ssize_t listed = ::listxattr(from.constData(), names.data(), names.size());
  if (listed < 0) return false;
  for (const char* name = names.data(); name < names.data() + listed; name += strlen(name) + 1) {
    if (!Carried(name)) continue;
    const ssize_t length = ::getxattr(from.constData(), name, nullptr, 0);
    if (length < 0) return false;
    std::vector<char> value(std::size_t(length) + 1);
    const ssize_t got = ::getxattr(from.constData(), name, value.data(), value.size());
    if (got < 0 || ::fsetxattr(to, name, value.data(), std::size_t(got), 0) != 0) return false;
  }
  return true;
}

// Gives the new file what the old one had beside its contents: the owner and the group where the
// process may set them (else the file is the saving user's, as any new file is), the ACL and user
// attributes, and the permission bits, set last as a change of owner clears some.
bool KeepAttributes(const QByteArray& old, const struct stat& info, int fd) {
  if (::fchown(fd, info.st_uid, info.st_gid) != 0) {
    [[maybe_unused]] const int groupOnly = ::fchown(fd, uid_t(-1), info.st_gid);
  }
  return CopyAttributes(old, fd) && ::fchmod(fd, info.st_mode & 07777) == 0;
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
  if (exists && (!S_ISREG(old.st_mode) || (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0))
    return false;

  RemoveStaleTemporaries(target);
  QByteArray temporary;
  const int fd = CreateBeside(target, temporary);
  if (fd < 0) return false;
  bool ok =
      (!exists || KeepAttributes(targetName, old, fd)) && WriteAll(fd, bytes) && ::fsync(fd) == 0;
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
