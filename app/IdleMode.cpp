/*
 * Checks the idle time and then turns the running process into the watcher through execv, so no
 * parent is left waiting. The watcher receives the same arguments and parses them again with the
 * functions here, so both programs judge the minutes by one rule.
 */
#include "IdleMode.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// What the Wayland idle protocols can carry: milliseconds in 32 bits.
constexpr double kLongestMinutes = 71582.0;

// The watcher program: installed in the program's libexec folder, or beside this program in a
// build folder.
QString WatcherProgram(const QString& self) {
  // StartIdleWatcher passes a path with links resolved, so a link to vantrel elsewhere still leads
  // to the real program's folder.
  const QDir folder = QFileInfo(self).dir();
  for (const QString& path : {folder.filePath(QStringLiteral(LUMARIND_WATCHER_FROM_BINDIR)),
                              folder.filePath(QStringLiteral("vantrel-idle"))}) {
    if (QFileInfo(path).isExecutable()) return QDir::cleanPath(path);
  }
  return QString();
}

}  // namespace

void SayAsVantrel(const QString& line) { std::fprintf(stderr, "vantrel: %s\n", qPrintable(line)); }

bool CheckIdleTime(const QStringList& arguments) {
  if (ParseIdleTime(arguments)) return true;
  SayAsVantrel(QStringLiteral("--idle needs the idle time in minutes, a number such as 10 or 0.5"));
  return false;
}

bool IdleModeRequested(const QStringList& arguments) {
  return !arguments.isEmpty() && arguments.first() == u"--idle";
}

std::optional<std::chrono::milliseconds> ParseIdleTime(const QStringList& arguments) {
  if (arguments.size() < 2) return std::nullopt;
  static const QRegularExpression decimal(QStringLiteral("^(\\d+(\\.\\d*)?|\\.\\d+)$"));
  if (!decimal.match(arguments.at(1)).hasMatch()) return std::nullopt;
  const double minutes = arguments.at(1).toDouble();
  // 0.05 gives 3000 ms, while 0.000005 rounds to 0 and is refused. 71582 minutes are 4294920000
  // ms; one minute more would pass the 32-bit limit of 4294967295.
  const auto milliseconds = std::llround(minutes * 60000.0);
  if (milliseconds < 1 || minutes > kLongestMinutes) return std::nullopt;
  return std::chrono::milliseconds(milliseconds);
}

QString IdleLockName() {
  QString session = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (session.isEmpty()) session = qEnvironmentVariable("DISPLAY");
  // A WAYLAND_DISPLAY given as a path, such as "/run/user/1000/wayland-1", becomes
  // "_run_user_1000_wayland-1", which leaves no slash in the lock's name.
  session.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.:-]")), QStringLiteral("_"));
  return QStringLiteral("vantrel-idle-") + session;
}

int StartIdleWatcher(const QStringList& arguments) {
  if (!CheckIdleTime(arguments)) return 2;
  const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  const QString watcher = WatcherProgram(self);
  if (watcher.isEmpty()) {
    SayAsVantrel(
        QStringLiteral("--idle: the watcher program vantrel-idle is not installed beside vantrel"));
    return 1;
  }
  // The watcher's arguments: the saver program, then the idle mode's.
  std::vector<QByteArray> words{QFile::encodeName(watcher), QFile::encodeName(self)};
  for (const QString& argument : arguments) words.push_back(argument.toLocal8Bit());
  std::vector<char*> argv;
  // These pointers lead into the buffers of words, which must stay alive and unchanged until
  // execv.
  for (QByteArray& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ::execv(argv.front(), argv.data());
  SayAsVantrel(QStringLiteral("--idle: cannot start %1: %2")
                   .arg(watcher, QString::fromLocal8Bit(strerror(errno))));
  return 1;
}
