// The idle watcher's round: wait until the session has been idle for the timeout, start the saver,
// wait for it to end, wait again. An idle time reached while an inhibitor is held starts nothing;
// the wait begins anew when the last inhibitor goes.
#pragma once

#include <QObject>
#include <chrono>
#include <functional>

#include "app/SaverLauncher.h"
#include "platform/windowsystem/IdleSource.h"

class IdleWatcher : public QObject {
  Q_OBJECT

 public:
  IdleWatcher(IdleSource& source, SaverLauncher& saver, std::chrono::milliseconds timeout,
              std::function<bool()> inhibited, QObject* parent = nullptr);

  void Start();
  // Ends a running saver with the watcher; Finished follows.
  void Stop();

 public slots:
  void InhibitorsReleased();

 signals:
  void Finished();

 private:
  void SessionIdle();
  void SaverEnded();

  IdleSource& FSource;
  SaverLauncher& FSaver;
  std::chrono::milliseconds FTimeout;
  std::function<bool()> FInhibited;
  bool FHeldBack = false;
  bool FStopped = false;
};
