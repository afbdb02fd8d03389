// The saver started as "/S" would start it: the program again, as a child, so that the
// single-instance rule and every rule of the saver hold unchanged.
#pragma once

#include <QProcess>

#include "app/SaverLauncher.h"

class SaverProcess final : public SaverLauncher {
  Q_OBJECT

 public:
  explicit SaverProcess(const QString& program, QObject* parent = nullptr);
  ~SaverProcess() override;

  void Start() override;
  void Stop() override;
  bool Running() const override { return FProcess.state() != QProcess::NotRunning; }

 private:
  // Ends the saver, with SIGTERM and then, if it stays, SIGKILL.
  void End();

  QProcess FProcess;
};
