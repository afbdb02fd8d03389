/*
 * Starts a compositor as a child process with an outer X server as its DISPLAY, then connects to
 * the X display that comes up inside it. The calls go in order: StartCompositor, WaitForLogLine
 * where something must be learned from the log, then AttachX, which fills FX. Until then FX is
 * null, so Running() is false and X() has nothing to return. The log, the home and the runtime
 * folder all live in FFolder.
 */
#include "NestedSession.h"

#include <QDir>
#include <QFile>

namespace {

const QString kLog = QStringLiteral("/compositor.log");

}  // namespace

// The outer server takes clients of every local user: the compositor runs as the session's.
NestedSession::NestedSession(const char* compositor, QSize size)
    : FUser(compositor), FOuter(size, true) {
  FUnavailable = FUser.Unavailable();
  // Returning here leaves FRuntime empty and the home folder unmade.
  if (!FUnavailable.isEmpty() || !FFolder.isValid()) return;
  FRuntime = FFolder.path() + QStringLiteral("/runtime");
  // The folder is reached by the session's user, who owns its runtime folder.
  QFile::setPermissions(FFolder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther);
  QDir().mkpath(FFolder.path() + QStringLiteral("/home"));
  FUser.Give(FFolder.path() + QStringLiteral("/home"));
  FUser.MakeRuntimeFolder(FRuntime);
}

NestedSession::~NestedSession() { Stop(); }

void NestedSession::Stop() {
  // The connection is dropped first, while the compositor whose display it uses may still run.
  FX.reset();
  FCompositor.Stop();
}

bool NestedSession::StartCompositor(const QStringList& command, const QProcessEnvironment& extra,
                                    const std::vector<int>& kept) {
  if (!FOuter.Running()) return false;
  const QString home = FFolder.path() + QStringLiteral("/home");
  QProcessEnvironment environment = HomeEnvironment(home, FRuntime);
  environment.insert(QStringLiteral("DISPLAY"), FOuter.DisplayName());
  // Inserted last, so a variable in extra replaces one of the same name set above, even DISPLAY.
  environment.insert(extra);
  return FCompositor.Start(FUser.Command(command), environment, FFolder.path() + kLog, kept);
}

QString NestedSession::WaitForLogLine(const QString& text) {
  QString found;
  WaitFor(
      [&] {
        QFile log(FFolder.path() + kLog);
        if (!log.open(QIODevice::ReadOnly)) return false;
        // There is no break on a match: of several lines holding the text, the last is returned.
        for (const QByteArray& line : log.readAll().split('\n')) {
          if (line.contains(text.toUtf8())) found = QString::fromUtf8(line);
        }
        // Once the compositor has ended no line can be expected, so the wait stops early and the
        // result may be empty.
        return !found.isEmpty() || !FCompositor.Running();
      },
      20000);
  return found;
}

bool NestedSession::AttachX(const QString& display, const QString& xauthority) {
  FXauthority = xauthority;
  // It takes clients a moment after it says where it listens, or after the compositor has been
  // handed its sockets.
  if (!WaitFor([&] { return XServer::Answers(display) || !FCompositor.Running(); }) ||
      !FCompositor.Running()) {
    // Reached too when the display answers but the compositor has ended in the meantime.
    return false;
  }
  FX = XServer::Attach(display, FOuter.Size(), xauthority);
  return FX->Running();
}

QByteArray NestedSession::Log() const {
  QFile log(FFolder.path() + kLog);
  return log.open(QIODevice::ReadOnly) ? log.readAll().right(4000) : QByteArray();
}

QProcessEnvironment NestedSession::SessionEnvironment() const {
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("DISPLAY"), DisplayName());
  environment.insert(QStringLiteral("WAYLAND_DISPLAY"), FWayland);
  if (!FXauthority.isEmpty()) environment.insert(QStringLiteral("XAUTHORITY"), FXauthority);
  return environment;
}
