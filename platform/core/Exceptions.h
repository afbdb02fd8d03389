// Errors that handlers raise and the application's error handler reports.
#pragma once

#include <QString>
#include <stdexcept>

class Exception : public std::runtime_error {
 public:
  explicit Exception(const QString& message)
      : std::runtime_error(message.toStdString()), FMessage(message) {}
  const QString& Message() const { return FMessage; }

 private:
  QString FMessage;
};

// A system resource (a timer) could not be had.
class EOutOfResources : public Exception {
 public:
  using Exception::Exception;
};

// The settings file could not be written.
class EIniFileException : public Exception {
 public:
  using Exception::Exception;
};

// A form description that cannot be read or applied.
class EFormError : public Exception {
 public:
  using Exception::Exception;
};
