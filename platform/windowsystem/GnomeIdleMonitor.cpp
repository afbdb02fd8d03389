/*
 * Turns mutter's idle and user-active watches into the Idle() and Lost() signals of an IdleSource.
 * Watch() drops the watches held, asks for the present idle time and adds an idle watch, with a
 * user-active watch beside it when the session is already idle past the timeout. WatchFired() gets
 * the ids back from the bus: the idle watch ends in Idle(), the active one runs Watch() again with
 * the stored timeout.
 */
#include "GnomeIdleMonitor.h"

#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>

#include "IdleTarget.h"
#include "ServiceSignal.h"

namespace {

const QString kPath = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString kInterface = QStringLiteral("org.gnome.Mutter.IdleMonitor");

}  // namespace

void GnomeIdleMonitor::Probe(const QDBusConnection& bus, SessionFacts& facts) {
  facts.gnomeIdleMonitor = bus.isConnected() && bus.interface() != nullptr &&
                           bus.interface()->isServiceRegistered(QString::fromLatin1(kService));
}

GnomeIdleMonitor::GnomeIdleMonitor(const QDBusConnection& bus, QObject* parent)
    : IdleSource(parent), FBus(bus) {
  auto* fired = new ServiceSignal(FBus, QString::fromLatin1(kService), kPath, kInterface,
                                  QStringLiteral("WatchFired"), this);
  connect(fired, &ServiceSignal::Received, this, [this](const QDBusMessage& message) {
    // first() needs a non-empty list, so a signal that does not carry exactly one uint is dropped.
    if (message.signature() == u"u") WatchFired(message.arguments().first().toUInt());
  });
  // The shell leaving the bus is the session ending.
  auto* watcher = new QDBusServiceWatcher(QString::fromLatin1(kService), FBus,
                                          QDBusServiceWatcher::WatchForUnregistration, this);
  connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, &IdleSource::Lost);
}

GnomeIdleMonitor::~GnomeIdleMonitor() { RemoveWatches(); }

QDBusMessage GnomeIdleMonitor::Call(const QString& method, const QVariantList& arguments) {
  QDBusMessage message =
      QDBusMessage::createMethodCall(QString::fromLatin1(kService), kPath, kInterface, method);
  message.setArguments(arguments);
  return FBus.call(message);
}

void GnomeIdleMonitor::RemoveWatches() {
  for (uint* watch : {&FIdleWatch, &FActiveWatch}) {
    // An id of 0 means no watch is held, so a repeated call sends nothing.
    if (*watch != 0) Call(QStringLiteral("RemoveWatch"), {*watch});
    *watch = 0;
  }
}

void GnomeIdleMonitor::Watch(std::chrono::milliseconds timeout) {
  FTimeout = timeout;
  RemoveWatches();
  const QDBusMessage now = Call(QStringLiteral("GetIdletime"));
  // A failed or empty reply counts as 0 ms idle, which puts the alarm at the plain timeout.
  const std::chrono::milliseconds idleNow(now.type() == QDBusMessage::ReplyMessage &&
                                                  !now.arguments().isEmpty()
                                              ? now.arguments().first().toULongLong()
                                              : 0);
  // With a timeout of 60000 ms and 90000 ms idle already, the target is 150000 ms and watchReset
  // is set.
  const IdleTarget target = NextIdleTarget(idleNow, timeout);
  const QDBusMessage idle =
      Call(QStringLiteral("AddIdleWatch"), {QVariant::fromValue(qulonglong(target.value.count()))});
  if (idle.type() == QDBusMessage::ReplyMessage && !idle.arguments().isEmpty()) {
    FIdleWatch = idle.arguments().first().toUInt();
  }
  if (target.watchReset) {
    const QDBusMessage active = Call(QStringLiteral("AddUserActiveWatch"));
    if (active.type() == QDBusMessage::ReplyMessage && !active.arguments().isEmpty()) {
      FActiveWatch = active.arguments().first().toUInt();
    }
  }
}

void GnomeIdleMonitor::WatchFired(uint id) {
  // 0 is also what an empty field holds, so it would match a watch that was not set.
  if (id == 0) return;
  if (id == FIdleWatch) {
    // An idle watch fires at every idle time; this one is done.
    RemoveWatches();
    // The ids are cleared before the signal, so a handler that calls Watch() at once keeps its new
    // watches.
    emit Idle();
  } else if (id == FActiveWatch) {
    // A user-active watch fires once and is gone.
    FActiveWatch = 0;
    // Input has restarted the idle time, so the far idle watch, at 150000 ms in the example above,
    // gives way to one at the plain 60000 ms.
    Watch(FTimeout);
  }
}
