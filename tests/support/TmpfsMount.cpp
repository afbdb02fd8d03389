/*
 * Mounts a tmpfs of a given size and detaches it in the destructor if the mount succeeded; a
 * refusal is kept as text. Fill and MakeReadOnly go by the folder's path alone, so check Mounted()
 * first, or Fill writes to the file system underneath.
 */
#include "TmpfsMount.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <vector>

TmpfsMount::TmpfsMount(const QString& folder, int kilobytes) : FFolder(folder) {
  QDir().mkpath(folder);
  const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
  if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) ==
      0) {
    FMounted = true;
  } else {
    FError = QString::fromLocal8Bit(std::strerror(errno));
  }
}

TmpfsMount::~TmpfsMount() {
  // MNT_DETACH unhooks the mount even while a file on it is still open.
  if (FMounted) ::umount2(QFile::encodeName(FFolder).constData(), MNT_DETACH);
}

bool TmpfsMount::Fill() const {
  const QByteArray path = QFile::encodeName(FFolder + QStringLiteral("/filler"));
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  // Large blocks first, then single bytes, until not one more byte fits.
  for (const std::size_t size : {std::size_t(4096), std::size_t(1)}) {
    const std::vector<char> block(size, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
  }
  // Read before close, which may change errno; a write that failed for another reason does not
  // count as full.
  const bool full = errno == ENOSPC;
  ::close(fd);
  return full;
}

bool TmpfsMount::MakeReadOnly() const {
  return ::mount(nullptr, QFile::encodeName(FFolder).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                 nullptr) == 0;
}
