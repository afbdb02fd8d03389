// The previous-instance check: an advisory lock on a per-user file, held for the life of the
// process. The kernel drops it when the process ends, however it ends, so a crash never blocks the
// next start.
#pragma once

#include <QString>

class InstanceLock {
 public:
  // Tries to take the lock of the program of that name.
  explicit InstanceLock(const QString& program);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True when another process of this user holds the lock: the old system's non-zero
  // previous-instance handle.
  bool PreviousInstance() const { return FPrevious; }
  // The file whose lock was tried; empty when no file could be used.
  const QString& Path() const { return FPath; }

  // $XDG_RUNTIME_DIR/<program>.lock; empty when the variable is not set.
  static QString RuntimeLockPath(const QString& program);
  // <temporary folder>/<program>-<user id>.lock: the lock when the runtime folder cannot hold it.
  static QString TemporaryLockPath(const QString& program);

 private:
  // Opens the file for locking: a regular file of this user, reached without following a link.
  bool Open(const QString& path);

  int FDescriptor = -1;
  bool FPrevious = false;
  QString FPath;
};
