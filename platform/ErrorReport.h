// Errors that escape an event handler end up here: the application's error handler reports them and
// the message loop goes on.
#pragma once

#include <exception>
#include <functional>

void ReportError(const std::exception& error);

// Runs a handler, reporting whatever it throws.
template <class Handler>
void CallGuarded(Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ReportError(error);
  }
}
