// The previous-instance check: advisory locks on per-user files, in the runtime folder and in the
// temporary folder, held for the life of the process. The kernel drops it when the process ends,
// however it ends, so a crash never blocks the next start; the temporary folder's file goes with a
// copy that ends normally.
#pragma once

#include <QString>
#include <vector>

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
  // The first file whose lock was tried; empty when no file could be used.
  const QString& Path() const { return FPath; }

  // $XDG_RUNTIME_DIR/<program>.lock; empty when the variable is not set.
  static QString RuntimeLockPath(const QString& program);
  // <temporary folder>/<program>-<user id>[-<digest of $XDG_RUNTIME_DIR>].lock: the lock every
  // copy takes beside the runtime folder's, so that copies agree whatever that folder does.
  static QString TemporaryLockPath(const QString& program);

 private:
  struct Taken {
    int descriptor = -1;  // -1 when the file cannot be used
    bool locked = false;  // false when another process holds its lock
  };
  // Opens the file and tries its lock.
  static Taken Take(const QString& path);
  // Opens the file for locking: a regular file of this user, reached without following a link;
  // -1 when it cannot be used.
  static int Open(const QString& path);

  std::vector<int> FDescriptors;
  QString FHeldTemporary;  // the temporary folder's lock file, removed at the end
  bool FPrevious = false;
  QString FPath;
};
