// The user a desktop session of the end-to-end tests runs as: the tests' own, or "nobody" when the
// tests run as root, since compositors and their shells refuse root or drop what it may do.
#pragma once

#include <sys/types.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>

class SessionUser {
 public:
  // The user for a session of the named compositor.
  explicit SessionUser(const char* compositor);

  // Why no session can run as an unprivileged user here, a fact of the machine; empty when one can.
  const QString& Unavailable() const { return FUnavailable; }
  // The tests' own user name, which the session lets into its X server.
  const QString& TesterName() const { return FTester; }
  // The command, started so that it runs as the session's user.
  QStringList Command(const QStringList& command) const;
  // Runs the command as the session's user with the environment and waits for it; its exit code,
  // or -1 when it did not end by itself within a few seconds.
  int Run(const QStringList& command, const QProcessEnvironment& environment) const;
  // Starts the command so, to run until it ends or is ended; its output is the tests'.
  std::unique_ptr<QProcess> Start(const QStringList& command,
                                  const QProcessEnvironment& environment) const;
  // Sends a desktop notification, normal or critical, as the session's user on the session bus at
  // the address; true when notify-send took it.
  bool Notify(const QString& bus, const QString& summary, bool critical) const;
  // Gives a file or folder to the session's user; true when it did.
  bool Give(const QString& path) const;
  // A folder only the session's user reaches, as XDG_RUNTIME_DIR asks; true when it was made.
  bool MakeRuntimeFolder(const QString& path) const;

 private:
  uid_t FUid;
  gid_t FGid;
  QString FTester;
  QString FUnavailable;
};

// The variables of a session user's programs whose home and runtime folder are the test's: PATH,
// HOME, the settings, cache and data folders inside the home, XDG_RUNTIME_DIR, and no shader cache
// written outside them.
QProcessEnvironment HomeEnvironment(const QString& home, const QString& runtime);
