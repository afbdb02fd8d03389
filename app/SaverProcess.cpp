#include "SaverProcess.h"

#include <cstdio>

namespace {

// How long a saver gets to end on SIGTERM before it is killed.
constexpr int kStopMilliseconds = 5000;

}  // namespace

SaverProcess::SaverProcess(const QString& program, QObject* parent) : SaverLauncher(parent) {
  FProcess.setProcessChannelMode(QProcess::ForwardedChannels);
  FProcess.setProgram(program);
  FProcess.setArguments({QStringLiteral("/S")});
  connect(&FProcess, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
    // A saver that failed says why itself; the watcher says only that it did not end well.
    if (status == QProcess::CrashExit) {
      std::fputs("vantrel: the saver crashed\n", stderr);
    } else if (code != 0) {
      std::fprintf(stderr, "vantrel: the saver ended with exit code %d\n", code);
    }
    emit Ended();
  });
  connect(&FProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) emit Ended();
  });
}

SaverProcess::~SaverProcess() { End(); }

void SaverProcess::Start() {
  if (Running()) return;
  FProcess.start();
}

void SaverProcess::Stop() {
  const QSignalBlocker quiet(this);
  End();
}

void SaverProcess::End() {
  if (FProcess.state() == QProcess::NotRunning) return;
  FProcess.terminate();
  if (!FProcess.waitForFinished(kStopMilliseconds)) {
    FProcess.kill();
    FProcess.waitForFinished(kStopMilliseconds);
  }
}
