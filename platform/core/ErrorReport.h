// Errors that escape an event handler end up here: the application's error handler reports them and
// the message loop goes on.
#pragma once

#include <QString>
#include <exception>
#include <functional>

using ErrorHandler = std::function<void(const std::exception& error)>;

// Where reported errors go; with no handler set (no application object), they are printed to
// standard error.
void SetErrorHandler(ErrorHandler handler);
void ReportError(const std::exception& error);
// The text of an error: the message of our own exceptions, else what() in the local encoding.
QString ErrorMessage(const std::exception& error);

// Runs a handler, reporting whatever it throws.
template <class Handler>
void CallGuarded(Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ReportError(error);
  }
}
