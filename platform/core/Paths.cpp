#include "Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <vector>

namespace {

// $HOME, else the home folder the password database gives the user, as the base-directory rules
// expect; the root folder only when the user has no entry there.
QString HomeDirectory() {
  const QString home = qEnvironmentVariable("HOME");
  if (!home.isEmpty()) return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(std::size_t(size > 0 ? size : 16384));
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
    return QFile::decodeName(found->pw_dir);
  }
  return QDir::rootPath();
}

}  // namespace

QString WindowsDirectory() {
  const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
  // Relative values are ignored, as the XDG base directory rules ask.
  if (!configHome.isEmpty() && QDir::isAbsolutePath(configHome)) return configHome;
  return HomeDirectory() + QStringLiteral("/.config");
}

QString RuntimeDirectory() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return QDir::isAbsolutePath(runtime) ? runtime : QString();
}
