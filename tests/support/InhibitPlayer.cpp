// A video player of the session bus of DBUS_SESSION_BUS_ADDRESS: holds an inhibitor of
// org.freedesktop.ScreenSaver and says "held" on standard output; a line on standard input
// releases it, and the end of standard input ends the player, leaving the bus without a word.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

QDBusMessage Call(const QString& method, const QVariantList& arguments) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
      QStringLiteral("org.freedesktop.ScreenSaver"), method);
  call.setArguments(arguments);
  return QDBusConnection::sessionBus().call(call);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QDBusMessage inhibit =
      Call(QStringLiteral("Inhibit"), {QStringLiteral("player"), QStringLiteral("a film")});
  if (inhibit.type() != QDBusMessage::ReplyMessage) {
    std::fprintf(stderr, "player: %s\n", qPrintable(inhibit.errorMessage()));
    return 1;
  }
  const QVariant cookie = inhibit.arguments().value(0);
  std::printf("held\n");
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
    const QDBusMessage release = Call(QStringLiteral("UnInhibit"), {cookie});
    if (release.type() != QDBusMessage::ReplyMessage) {
      std::fprintf(stderr, "player: %s\n", qPrintable(release.errorMessage()));
      return 1;
    }
    std::printf("released\n");
    std::fflush(stdout);
  }
  return 0;
}
