/*
 * Keeps the inhibitions in two hashes under a shared cookie, the policies in one and the program
 * names in the other, so both have to change together. Adding or releasing one emits Called first,
 * then updates the hashes and sends the change signal on the bus. A question reads only the
 * policies and counts itself.
 */
#include "PolicyAgentStandIn.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>

const QString kPolicyAgentService = QStringLiteral("org.kde.Solid.PowerManagement.PolicyAgent");
const QString kPolicyAgentPath = QStringLiteral("/org/kde/Solid/PowerManagement/PolicyAgent");

namespace {

// One inhibition as the agent announces it: the program's name and its reason.
struct Inhibition {
  QString program;
  QString reason;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Inhibition& inhibition) {
  argument.beginStructure();
  argument << inhibition.program << inhibition.reason;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Inhibition& inhibition) {
  argument.beginStructure();
  argument >> inhibition.program >> inhibition.reason;
  argument.endStructure();
  return argument;
}

}  // namespace

Q_DECLARE_METATYPE(Inhibition)

PolicyAgentStandIn::PolicyAgentStandIn(QDBusConnection& bus) : FBus(bus) {
  qDBusRegisterMetaType<Inhibition>();
  // The list needs a registration of its own, because it travels in a QVariant and is marshalled
  // by its registered type.
  qDBusRegisterMetaType<QList<Inhibition>>();
}

uint PolicyAgentStandIn::AddInhibition(uint types, const QString& program, const QString& reason) {
  emit Called(QStringLiteral("AddInhibition %1 \"%2\" \"%3\"").arg(types).arg(program, reason));
  // Raised before use, so the first cookie is 1.
  FHeld[++FLast] = types;
  FPrograms[FLast] = program;
  Changed(QVariant::fromValue(QList<Inhibition>{{program, reason}}), {});
  return FLast;
}

void PolicyAgentStandIn::ReleaseInhibition(uint cookie) {
  emit Called(QStringLiteral("ReleaseInhibition %1").arg(cookie));
  FHeld.remove(cookie);
  // For an unknown cookie take gives an empty string, and the signal still goes out with that one
  // name.
  Changed(QVariant::fromValue(QList<Inhibition>{}), {FPrograms.take(cookie)});
}

bool PolicyAgentStandIn::HasInhibition(uint types) {
  ++Questions;
  for (const uint held : std::as_const(FHeld)) {
    // One common bit is enough: held 6 answers yes to 4 and no to 1.
    if ((held & types) != 0) return true;
  }
  return false;
}

void PolicyAgentStandIn::Changed(const QVariant& added, const QStringList& removed) {
  QDBusMessage signal = QDBusMessage::createSignal(kPolicyAgentPath, kPolicyAgentService,
                                                   QStringLiteral("InhibitionsChanged"));
  signal << added << removed;
  FBus.send(signal);
}
