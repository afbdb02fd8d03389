/*
 * Runs a helper process and talks to it in lines over its standard streams: Start waits for its
 * greeting, Send pairs each command with one answer line, and Stop, also run by the destructor,
 * ends it.
 */
#include "VirtualPointerDevice.h"

#include "tests/e2e/ChildOfTest.h"

VirtualPointerDevice::~VirtualPointerDevice() { Stop(); }

bool VirtualPointerDevice::Start(const QString& waylandDisplay, const QString& runtimeDir,
                                 const QStringList& prefix) {
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay);
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
  // The environment is built from nothing, so sanitizer options reach the helper only if copied
  // here.
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (qEnvironmentVariableIsSet(name)) {
      environment.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    }
  }
  FProcess.setProcessEnvironment(environment);
  EndWithTest(FProcess);
  FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // With a prefix, its first word becomes the program and the helper's path the last argument.
  QStringList command = prefix + QStringList{QStringLiteral(VIRTUAL_POINTER_BINARY)};
  FProcess.start(command.takeFirst(), command);
  FReady = FProcess.waitForStarted() && FProcess.waitForReadyRead(10000) &&
           FProcess.readLine().trimmed() == "ok";
  return FReady;
}

void VirtualPointerDevice::Send(const QByteArray& command) {
  if (!FReady) return;
  FProcess.write(command + '\n');
  FProcess.waitForBytesWritten();
  // Answered once the compositor has taken it.
  while (!FProcess.canReadLine() && FProcess.waitForReadyRead(5000)) {
  }
  // Takes the answer out of the buffer, or the next Send would count it as its own.
  FProcess.readLine();
}

void VirtualPointerDevice::Stop() {
  FReady = false;
  if (FProcess.state() == QProcess::NotRunning) return;
  FProcess.closeWriteChannel();
  // After end of input the helper has five seconds to exit before it is killed.
  if (!FProcess.waitForFinished(5000)) FProcess.kill();
  FProcess.waitForFinished();
}
