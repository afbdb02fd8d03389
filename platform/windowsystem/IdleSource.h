// One of the session's ways of telling a program that the user has been idle: an idle watch is
// armed for a timeout, and the source says once when the session has been idle that long.
#pragma once

#include <QObject>
#include <chrono>

class IdleSource : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Arms the watch again: Idle() comes once the session has been idle for the timeout, counted
  // from the last input or from now, whichever is later. An earlier watch is dropped.
  virtual void Watch(std::chrono::milliseconds timeout) = 0;

 signals:
  void Idle();
  // The session went away: its display, compositor or bus is gone.
  void Lost();
};
