// Turns each user input that reaches one of the program's windows into one message record and gives
// it to the application's message hook before Qt dispatches it: mouse moves, button presses and
// releases, double clicks and the wheel with client coordinates, key presses and releases (the
// system variants while Alt is held or for F10), and changes of activation, among them the shell of
// a Wayland desktop taking pointer and keyboard over a full-screen form.
//
// Showing a form makes the desktop activate it; until that activation has arrived, activation
// changes are the program's own doing, not the user's, and give no messages. Later changes give
// messages only when the keyboard focus has really left that form.
#pragma once

#include <QObject>
#include <QPointer>

#include "FocusWatch.h"

class QWidget;

class MessageFilter : public QObject {
  Q_OBJECT
 public:
  explicit MessageFilter(QObject* parent = nullptr);

  // The top-level widget whose activation the program expects, having just shown it.
  void ExpectActivation(QWidget* window);
  bool ActivationExpected() const { return FExpectedActive; }
  // A disabled filter gives the hook nothing.
  void SetEnabled(bool value) { FEnabled = value; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Activation(QObject* watched, QEvent* event);
  bool Deliver(struct TMsg& message);
  // WM_NCACTIVATE, then WM_ACTIVATE, with the message's window and activity.
  bool DeliverActivation(struct TMsg& message);
  void WatchFocusOfExpectedForm();
  // Whether the pointer left a full-screen form for something the compositor shows above it.
  bool ShellTookThePointer(QObject* watched, QEvent* event) const;
  // Whether the X server says the keyboard focus is on the form whose activation was expected.
  bool FocusStillOnExpectedForm() const;

  QPointer<QWidget> FExpected;
  bool FExpectedActive = false;
  bool FEnabled = true;
  FocusWatch FFocus;
};
