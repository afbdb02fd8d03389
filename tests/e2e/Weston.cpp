#include "Weston.h"

#include <QProcess>

Weston::Weston(QSize output) : NestedSession("weston", output) {
  if (!FUnavailable.isEmpty()) return;
  const QString socket = QStringLiteral("wayland-lumarind");
  FWayland = FRuntime + QLatin1Char('/') + socket;
  // No idle time: Weston would blank and lock its screen after five minutes.
  if (!StartCompositor({QStringLiteral("weston"), QStringLiteral("--backend=x11-backend.so"),
                        QStringLiteral("--use-pixman"), QStringLiteral("--xwayland"),
                        QStringLiteral("--idle-time=0"),
                        QStringLiteral("--width=%1").arg(output.width()),
                        QStringLiteral("--height=%1").arg(output.height()),
                        QStringLiteral("--socket=%1").arg(socket)})) {
    return;
  }
  // "xserver listening on display :N"; XWayland itself starts with its first client.
  const QString line = WaitForLogLine(QStringLiteral("xserver listening on display"));
  if (line.isEmpty()) return;
  const QString display = line.mid(line.lastIndexOf(QLatin1Char(':'))).trimmed();
  // The session's user opens its X server to the tests' user, as sway's session does.
  QProcess xhost;
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
  environment.insert(QStringLiteral("DISPLAY"), display);
  xhost.setProcessEnvironment(environment);
  QStringList command = FUser.Command(
      {QStringLiteral("xhost"), QStringLiteral("+si:localuser:") + FUser.TesterName()});
  xhost.start(command.takeFirst(), command);
  if (!xhost.waitForFinished(20000) || xhost.exitCode() != 0) return;
  AttachX(display);
}
