/*
 * Ties the forms, the quit message and error reporting into one run. AddForm collects forms in
 * FForms, Run spins a local event loop published through FLoop, and Terminate sets FTerminated and
 * posts an event that customEvent turns into the loop's end. FTerminated is not reset here, so
 * ExecModal refuses boxes from then on.
 */
#include "Application.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <vector>

#include "Cursor.h"
#include "ErrorReport.h"
#include "Form.h"
#include "MessageFilter.h"

TApplication* Application = nullptr;

namespace {

const QEvent::Type QuitMessage = QEvent::Type(QEvent::registerEventType());

// The program's icon, compiled in from the same pictures that are installed for the menu entry.
QIcon MainIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/lumarind-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

}  // namespace

TApplication::TApplication() : FFilter(new MessageFilter(this)) {
  Application = this;
  SetErrorHandler([this](const std::exception& error) { HandleException(error); });
  QCoreApplication::instance()->installEventFilter(FFilter);
  // Forms come and go as the program says, not as windows close.
  QApplication::setQuitOnLastWindowClosed(false);
}

void TApplication::UseMainIcon() { QApplication::setWindowIcon(MainIcon()); }

TApplication::~TApplication() {
  // The forms go while Application is still set, so handlers run by hiding them can use it.
  DestroyForms();
  if (Application == this) {
    Application = nullptr;
    SetErrorHandler(nullptr);
  }
}

void TApplication::AddForm(TForm* form, void** reference) {
  FForms.push_back(FormEntry{form, reference});
  if (FMainForm == nullptr) FMainForm = form;
}

void TApplication::Run() {
  if (FMainForm != nullptr) FMainForm->Show();
  QEventLoop loop;
  FLoop = &loop;
  // A quit posted before the loop ran may have been taken by another loop already.
  if (FTerminated) Terminate();
  loop.exec();
  FLoop = nullptr;
  DestroyForms();
}

void TApplication::Terminate() {
  FTerminated = true;
  // Low priority also lets normal events posted later, but before delivery, go ahead of the quit.
  QCoreApplication::postEvent(this, new QEvent(QuitMessage), Qt::LowEventPriority);
}

void TApplication::customEvent(QEvent* event) {
  if (event->type() != QuitMessage) return;
  EndModalBoxes();
  // Without a running loop only the boxes end; Run posts the message again because FTerminated
  // stays set.
  if (FLoop != nullptr) FLoop->exit(0);
}

void TApplication::EndModalBoxes() {
  // Guarded pointers, because ending one box can run code that deletes another.
  std::vector<QPointer<QDialog>> boxes;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QDialog*>(widget);
    if (box != nullptr && box->isVisible() && box->isModal()) boxes.emplace_back(box);
  }
  // Each box's loop has been told to end; nested loops then return one after the other.
  for (const QPointer<QDialog>& box : boxes) {
    if (!box.isNull()) box->done(QDialog::Rejected);
  }
}

int TApplication::ExecModal(QDialog& box) {
  if (FTerminated) return QDialog::Rejected;
  return box.exec();
}

void TApplication::DestroyForms() {
  while (!FForms.empty()) {
    const FormEntry entry = FForms.back();
    // The entry leaves the list before its form is hidden and deleted, so a nested call from a
    // handler cannot meet the same form twice.
    FForms.pop_back();
    entry.form->Hide();
    if (entry.form == FMainForm) FMainForm = nullptr;
    delete entry.form;
    *entry.reference = nullptr;
  }
}

bool TApplication::DeliverMessage(TMsg& message) {
  if (!OnMessage) return false;
  bool handled = false;
  // Calls a copy, so the hook may replace or clear OnMessage while it runs.
  const TMessageEvent hook = OnMessage;
  CallGuarded([&] { hook(message, handled); });
  return handled;
}

void TApplication::ExpectActivation(QWidget* form) { FFilter->ExpectActivation(form); }

void TApplication::SetInputOwnedElsewhere(bool value) {
  FFilter->SetEnabled(!value);
  SetPointerOwnedElsewhere(value);
}

void TApplication::HandleException(const std::exception& error) {
  if (OnException) {
    OnException(this, error);
    return;
  }
  ShowException(error);
}

void TApplication::ShowException(const std::exception& error) {
  QString message = ErrorMessage(error);
  if (!message.endsWith(u'.')) message += u'.';
  QMessageBox box(QMessageBox::Critical, FTitle, message, QMessageBox::Ok);
  // Goes through ExecModal, so an error raised after Terminate shows no box.
  ExecModal(box);
}
