/*
 * Settles once which account a desktop session runs under, then starts programs as that account.
 * The constructor fixes the user and group ids. Command turns them into a setpriv prefix when the
 * tests are root, and Run, Start and, through Run, Notify pass their commands through it. Callers
 * check Unavailable first.
 */
#include "SessionUser.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>

SessionUser::SessionUser(const char* compositor) : FUid(::getuid()), FGid(::getgid()) {
  // The name is copied before getpwnam runs, which may overwrite the record that getpwuid
  // returned.
  if (const passwd* tester = ::getpwuid(FUid)) FTester = QString::fromLocal8Bit(tester->pw_name);
  if (FUid != 0) return;
  const passwd* nobody = ::getpwnam("nobody");
  // A "nobody" with uid 0 counts as missing, as switching to it would keep root.
  if (nobody == nullptr || nobody->pw_uid == 0) {
    FUnavailable = QStringLiteral(
                       "%1 does not run as root and this machine has no unprivileged user "
                       "\"nobody\"")
                       .arg(QLatin1String(compositor));
    return;
  }
  FUid = nobody->pw_uid;
  FGid = nobody->pw_gid;
}

QStringList SessionUser::Command(const QStringList& command) const {
  // Asks for the real uid, since FUid already holds nobody's when the tests are root. If that is
  // 65534, the program follows setpriv --reuid=65534 and its other options.
  if (::getuid() != 0) return command;
  return QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(FUid),
                     QStringLiteral("--regid=%1").arg(FGid), QStringLiteral("--clear-groups"),
                     // The change of user clears the parent-death signal that the harness set.
                     QStringLiteral("--pdeathsig"), QStringLiteral("KILL")} +
         command;
}

bool SessionUser::Notify(const QString& bus, const QString& summary, bool critical) const {
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
  return Run({QStringLiteral("notify-send"), QStringLiteral("--urgency"),
              critical ? QStringLiteral("critical") : QStringLiteral("normal"), summary},
             environment) == 0;
}

int SessionUser::Run(const QStringList& command, const QProcessEnvironment& environment) const {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // The command must hold at least the program's name. start takes the list by reference, so it
  // reads the list after takeFirst has removed that name.
  QStringList arguments = Command(command);
  process.start(arguments.takeFirst(), arguments);
  if (!process.waitForFinished(10000)) {
    process.kill();
    process.waitForFinished();
    return -1;
  }
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

std::unique_ptr<QProcess> SessionUser::Start(const QStringList& command,
                                             const QProcessEnvironment& environment) const {
  auto process = std::make_unique<QProcess>();
  process->setProcessEnvironment(environment);
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QStringList arguments = Command(command);
  process->start(arguments.takeFirst(), arguments);
  // The caller must keep the returned object while the program is to run, as QProcess kills it on
  // destruction. A failed start shows only in its state.
  process->waitForStarted();
  return process;
}

bool SessionUser::Give(const QString& path) const {
  return ::chown(QFile::encodeName(path).constData(), FUid, FGid) == 0;
}

bool SessionUser::MakeRuntimeFolder(const QString& path) const {
  return QDir().mkpath(path) &&
         QFile::setPermissions(
             path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) &&
         Give(path);
}

QProcessEnvironment HomeEnvironment(const QString& home, const QString& runtime) {
  // Starts empty, so the tester's own displays and session bus do not reach the programs. The
  // folders under home are named here, not made.
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
  environment.insert(QStringLiteral("HOME"), home);
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  environment.insert(QStringLiteral("MESA_SHADER_CACHE_DISABLE"), QStringLiteral("true"));
  return environment;
}
