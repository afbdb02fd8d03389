// The application object: it owns the forms, knows the main form (the first one created), runs the
// message loop until it is told to terminate, hands every user input to its one message hook before
// the input is dispatched, and reports the errors that escape event handlers.
#pragma once

#include <QEventLoop>
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <vector>

#include "Messages.h"

class MessageFilter;
class QDialog;
class QWidget;
class TForm;

class TApplication : public QObject {
  Q_OBJECT
 public:
  using TMessageEvent = std::function<void(TMsg& Msg, bool& Handled)>;
  using TExceptionEvent = std::function<void(QObject* Sender, const std::exception& E)>;

  // There is one application object at a time; it needs the Qt application to exist.
  TApplication();
  ~TApplication() override;
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Creates a form and keeps it until the end of the run; the first form created becomes the main
  // form. The reference is cleared again when the form is destroyed.
  template <class T>
  void CreateForm(T*& reference) {
    reference = new T();
    AddForm(reference, reinterpret_cast<void**>(&reference));
  }

  // Every window carries the program's icon from now on, so that taskbars and switchers show it.
  // Reading its pictures takes a few milliseconds, which only a run that shows a managed window
  // needs to spend.
  void UseMainIcon();

  TForm* MainForm() const { return FMainForm; }
  const QString& Title() const { return FTitle; }
  void SetTitle(const QString& title) { FTitle = title; }

  // Shows the main form and takes messages until Terminate, then hides and destroys the forms, last
  // created first.
  void Run();
  // Posts the quit message: what is queued before it is still processed, then the loop ends. The
  // quit message ends the loops of open modal boxes as well, so that nothing holds the end up.
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // Hides and destroys every form, last created first.
  void DestroyForms();

  // The hook that sees every user input first; it may mark a message as handled, which stops it.
  TMessageEvent OnMessage;
  // Replaces the error box, when assigned.
  TExceptionEvent OnException;

  // Gives a message to the hook; true when the hook marked it as handled.
  bool DeliverMessage(TMsg& message);
  // The form just shown: the desktop's activation of it, and what comes before, is no user input.
  void ExpectActivation(QWidget* form);

  // When another program owns input and the pointer (a screen-saver daemon that hands the program a
  // window to draw into), no input reaches the hook and the pointer is left as it is.
  void SetInputOwnedElsewhere(bool value);
  // Whether forms stored visible show when created (they do, unless the program draws for a
  // daemon).
  bool ShowStoredVisibleForms() const { return FShowStoredVisibleForms; }
  void SetShowStoredVisibleForms(bool value) { FShowStoredVisibleForms = value; }

  // Runs a modal box and gives its result. Once the application is terminating, no box opens: the
  // result is then QDialog::Rejected, as if the user had cancelled it.
  int ExecModal(QDialog& box);

  // Reports an error that escaped a handler: OnException when assigned, else the error box.
  void HandleException(const std::exception& error);
  // The error box: a stop icon, the title as caption, the message followed by a full stop.
  void ShowException(const std::exception& error);

 protected:
  void customEvent(QEvent* event) override;

 private:
  struct FormEntry {
    TForm* form;
    void** reference;
  };
  void AddForm(TForm* form, void** reference);
  // Cancels every open modal box.
  static void EndModalBoxes();

  QString FTitle = QStringLiteral("Lumarind");
  TForm* FMainForm = nullptr;
  std::vector<FormEntry> FForms;
  MessageFilter* FFilter;
  QEventLoop* FLoop = nullptr;
  bool FTerminated = false;
  bool FShowStoredVisibleForms = true;
};

extern TApplication* Application;
