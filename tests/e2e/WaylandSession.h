// A Wayland desktop session with its XWayland, as the end-to-end tests run it headless: the
// program under test is an X client of the XWayland server, input and pictures go through the
// compositor as a user's do.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QProcessEnvironment>
#include <QString>

#include "tests/e2e/Desktop.h"

class XServer;

class WaylandSession : public Desktop {
 public:
  // Why no session can run on this machine, a fact of the machine; empty when one can.
  const QString& Unavailable() const { return FUnavailable; }
  // Up, with its XWayland taking clients and its input devices ready.
  virtual bool Running() const = 0;
  // What went wrong, for a failure message: the end of the compositor's log.
  virtual QByteArray Log() const = 0;
  // The XWayland server, seen as one of its X clients: windows and their titles.
  virtual XServer& X() = 0;
  // The variables a program of the session's user finds: the displays, and what else the session
  // sets for its programs.
  virtual QProcessEnvironment SessionEnvironment() const = 0;
  // Shows a notification through the session's notification service, critical or normal; false
  // when it was not taken, and always on a session without such a service.
  virtual bool Notify(const QString& summary, bool critical) {
    (void)summary;
    (void)critical;
    return false;
  }

  // Moves the compositor's pointer and waits until XWayland has seen it there, as far as it does.
  void MovePointer(QPoint to) override;
  // A line "button <Linux input code> <1 pressed, 0 released>" to the session's input helper.
  void PressButton(int button) override;
  void ReleaseButton(int button) override;

 protected:
  // Puts the compositor's pointer at the point of the layout.
  virtual void MoveSeatPointer(QPoint to) = 0;
  // Sends one line to the helper that feeds the seat, and waits for its answer. A session whose
  // input goes another way overrides the input calls themselves, and sends no lines.
  virtual void SendInput(const QByteArray& line) { (void)line; }

  QString FUnavailable;
};
