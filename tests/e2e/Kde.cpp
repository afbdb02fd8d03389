#include "Kde.h"

#include <QFile>

Kde::Kde(QSize output, bool lockScreen) : NestedSession("kwin_wayland", output) {
  if (!FUnavailable.isEmpty()) return;
  // The installed kwin_wayland carries a file capability, and exec of such a file fails in a
  // container that cannot grant it; a copy carries none.
  const QString kwin = FFolder.path() + QStringLiteral("/kwin_wayland");
  if (!QFile::copy(QStringLiteral("/usr/bin/kwin_wayland"), kwin)) {
    FUnavailable = QStringLiteral("kwin_wayland is not installed");
    return;
  }
  // kwin hands its XWayland sockets that the session has bound, as Plasma's wrapper does.
  FXauthority = FFolder.path() + QStringLiteral("/xauthority");
  FXSockets = std::make_unique<XDisplaySockets>(60, FXauthority);
  if (!FXSockets->Taken() || !FUser.Give(FXauthority)) return;
  const QString socket = QStringLiteral("wayland-lumarind");
  FWayland = FRuntime + QLatin1Char('/') + socket;
  // Under a session bus of its own, whose address is written down for notify-send.
  FSessionBusFile = FFolder.path() + QStringLiteral("/home/session-bus");
  QStringList command{QStringLiteral("dbus-run-session"),
                      QStringLiteral("--"),
                      QStringLiteral("sh"),
                      QStringLiteral("-c"),
                      QStringLiteral("printf %s \"$DBUS_SESSION_BUS_ADDRESS\" >'%1.new' && "
                                     "mv '%1.new' '%1' && exec \"$@\"")
                          .arg(FSessionBusFile),
                      QStringLiteral("sh"),
                      kwin,
                      QStringLiteral("--x11-display"),
                      OuterDisplayName(),
                      QStringLiteral("--xwayland")};
  for (int fd : FXSockets->Descriptors()) {
    command << QStringLiteral("--xwayland-fd") << QString::number(fd);
  }
  command << QStringLiteral("--xwayland-display") << FXSockets->DisplayName()
          << QStringLiteral("--xwayland-xauthority") << FXauthority << QStringLiteral("--width")
          << QString::number(output.width()) << QStringLiteral("--height")
          << QString::number(output.height()) << QStringLiteral("--socket") << socket;
  if (!lockScreen) command << QStringLiteral("--no-lockscreen");
  command
      // Started by kwin once its Wayland and X servers take clients; Qt Quick drawn in
      // software, as a machine without a GPU draws it anyway.
      << QStringLiteral("env QT_QPA_PLATFORM=wayland QT_QUICK_BACKEND=software plasmashell");
  // kwin offers its fake input, through which the tests move the pointer as a mouse does, only to
  // programs it trusts by their installed desktop files, or to any without the check.
  QProcessEnvironment extra;
  extra.insert(QStringLiteral("KWIN_WAYLAND_NO_PERMISSION_CHECKS"), QStringLiteral("1"));
  if (!StartCompositor(command, extra, FXSockets->Descriptors()) ||
      !AttachX(FXSockets->DisplayName(), FXauthority)) {
    return;
  }
  // plasmashell comes up a few seconds later, and activates its desktop when it does: the session
  // is ready once its wallpaper and panel show and stay as they are.
  QImage last;
  int steady = 0;
  FPlasmaReady = WaitFor(
      [&] {
        const QImage shot = Screenshot();
        const bool drawn =
            !shot.isNull() && shot.pixel(shot.width() / 2, shot.height() / 2) != 0xFF000000;
        steady = drawn && shot == last ? steady + 1 : 0;
        last = shot;
        return steady >= 20;
      },
      30000);
  // Run as the session's user, whose programs kwin can look at.
  if (FPlasmaReady) FMouse.Start(FWayland, FRuntime, FUser.Command({}));
}

void Kde::MoveSeatPointer(QPoint to) {
  // By the mouse's relative motion from where the pointer was put last; the outer server's
  // pointer then goes to the same place, where it presses its buttons, and kwin's stays there.
  if (FPointer) {
    const QPoint by = to - *FPointer;
    FMouse.Send(QStringLiteral("by %1 %2").arg(by.x()).arg(by.y()).toLatin1());
  }
  NestedSession::MoveSeatPointer(to);
  FPointer = to;
}

QString Kde::SessionBus() const {
  QFile bus(FSessionBusFile);
  return bus.open(QIODevice::ReadOnly) ? QString::fromUtf8(bus.readAll()) : QString();
}

std::unique_ptr<QProcess> Kde::Start(const QStringList& command) const {
  QProcessEnvironment environment = SessionEnvironment();
  environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), SessionBus());
  return FUser.Start(command, environment);
}

bool Kde::Notify(const QString& summary, bool critical) {
  const QString bus = SessionBus();
  return !bus.isEmpty() && FUser.Notify(bus, summary, critical);
}

Kde::~Kde() {
  FMouse.Stop();
  // The session goes first: its XWayland listens on the sockets.
  Stop();
}
