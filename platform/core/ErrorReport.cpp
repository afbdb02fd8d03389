/*
 * Keeps a single error handler for the whole process in a function's static variable, which is
 * made at its first use.
 */
#include "ErrorReport.h"

#include <cstdio>
#include <utility>

#include "Exceptions.h"

namespace {

ErrorHandler& Handler() {
  static ErrorHandler handler;
  return handler;
}

}  // namespace

void SetErrorHandler(ErrorHandler handler) { Handler() = std::move(handler); }

void ReportError(const std::exception& error) {
  if (Handler()) {
    Handler()(error);
    return;
  }
  std::fprintf(stderr, "%s\n", qPrintable(ErrorMessage(error)));
}

QString ErrorMessage(const std::exception& error) {
  // Taken from the stored QString, since what() holds the message as UTF-8, which the local
  // encoding need not be.
  if (const auto* own = dynamic_cast<const Exception*>(&error)) return own->Message();
  return QString::fromLocal8Bit(error.what());
}
