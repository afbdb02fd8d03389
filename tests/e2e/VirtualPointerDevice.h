// The tests' pointer device on a Wayland compositor's seat: the virtual_pointer helper, which
// stays on the seat for as long as this lives, as a user's mouse does, and carries out its
// commands (see tests/e2e/wayland/VirtualPointer.cpp) one at a time.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

class VirtualPointerDevice {
 public:
  VirtualPointerDevice() = default;
  ~VirtualPointerDevice();
  VirtualPointerDevice(const VirtualPointerDevice&) = delete;
  VirtualPointerDevice& operator=(const VirtualPointerDevice&) = delete;

  // Starts the helper on the compositor at waylandDisplay (an absolute socket path), through the
  // command prefix (as the session's user, say); true once the compositor has given it a device.
  bool Start(const QString& waylandDisplay, const QString& runtimeDir,
             const QStringList& prefix = {});
  bool Ready() const { return FReady; }
  // Carries out one command and waits until the compositor has taken it.
  void Send(const QByteArray& command);
  void Stop();

 private:
  QProcess FProcess;
  bool FReady = false;
};
