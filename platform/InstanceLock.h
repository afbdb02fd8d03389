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

  // $XDG_RUNTIME_DIR/<program>.lock, else <temporary folder>/<program>-<user id>.lock.
  static QString LockPath(const QString& program);

 private:
  int FDescriptor = -1;
  bool FPrevious = false;
};
