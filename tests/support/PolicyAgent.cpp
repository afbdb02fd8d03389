// The policy agent's stand-in on the session bus of DBUS_SESSION_BUS_ADDRESS, for a session that
// has Plasma's screen locker without PowerDevil. Says "ready" on standard output once it owns its
// name, and each call it gets on standard error.
#include <QCoreApplication>
#include <QDBusConnection>
#include <cstdio>

#include "tests/support/PolicyAgentStandIn.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QDBusConnection bus = QDBusConnection::sessionBus();
  PolicyAgentStandIn agent(bus);
  QObject::connect(&agent, &PolicyAgentStandIn::Called, [](const QString& call) {
    std::fprintf(stderr, "policy agent: %s\n", qPrintable(call));
  });
  if (!bus.registerObject(kPolicyAgentPath, &agent, QDBusConnection::ExportAllSlots) ||
      !bus.registerService(kPolicyAgentService)) {
    std::fprintf(stderr, "policy agent: cannot own its name on the session bus\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  return QCoreApplication::exec();
}
