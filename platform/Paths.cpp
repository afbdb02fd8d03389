#include "Paths.h"

#include <QDir>

QString WindowsDirectory() {
  const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
  // Relative values are ignored, as the XDG base directory rules ask.
  if (!configHome.isEmpty() && QDir::isAbsolutePath(configHome)) return configHome;
  return QDir::homePath() + QStringLiteral("/.config");
}

QString RuntimeDirectory() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return QDir::isAbsolutePath(runtime) ? runtime : QString();
}
