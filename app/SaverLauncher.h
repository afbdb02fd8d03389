// What the idle watcher starts when the session is idle: the saver, as a program of its own.
#pragma once

#include <QObject>

class SaverLauncher : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  virtual void Start() = 0;
  // Ends a running saver and waits for it.
  virtual void Stop() = 0;
  virtual bool Running() const = 0;

 signals:
  // The saver ended, however it ended, or did not start at all.
  void Ended();
};
