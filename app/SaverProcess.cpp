#include "SaverProcess.h"

#include <QCoreApplication>

namespace {

// How long a saver gets to end on SIGTERM before it is killed.
constexpr int kStopMilliseconds = 5000;

}  // namespace

SaverProcess::SaverProcess(QObject* parent) : SaverLauncher(parent) {
  FProcess.setProcessChannelMode(QProcess::ForwardedChannels);
  FProcess.setProgram(QCoreApplication::applicationFilePath());
  FProcess.setArguments({QStringLiteral("/S")});
  connect(&FProcess, &QProcess::finished, this, &SaverLauncher::Ended);
  connect(&FProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) emit Ended();
  });
}

SaverProcess::~SaverProcess() { Stop(); }

void SaverProcess::Start() {
  if (Running()) return;
  FProcess.start();
}

void SaverProcess::Stop() {
  if (!Running()) return;
  const QSignalBlocker quiet(this);
  FProcess.terminate();
  if (!FProcess.waitForFinished(kStopMilliseconds)) {
    FProcess.kill();
    FProcess.waitForFinished(kStopMilliseconds);
  }
}
