// A small tmpfs mounted on a folder for the length of a test, to give a test a file system that
// fills up or turns read-only. Mounting needs root (or the capability); without it the mount is
// refused and Mounted() says so.
#pragma once

#include <QString>

class TmpfsMount {
 public:
  TmpfsMount(const QString& folder, int kilobytes);
  ~TmpfsMount();
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;

  bool Mounted() const { return FMounted; }
  // Why the mount was refused.
  const QString& Error() const { return FError; }

  // Fills the file system to the last byte with a file of its own.
  bool Fill() const;
  // Remounts it read-only.
  bool MakeReadOnly() const;

 private:
  QString FFolder;
  bool FMounted = false;
  QString FError;
};
