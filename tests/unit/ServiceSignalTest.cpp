// Signals of named services on a private bus: only the name's owner of the moment is heard, and
// the watcher's subscribers start without harm on a bus that has just ended.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

#include "platform/windowsystem/GnomeIdleMonitor.h"
#include "platform/windowsystem/GnomeSessionInhibitors.h"
#include "platform/windowsystem/PlasmaPolicyInhibitors.h"
#include "platform/windowsystem/ServiceSignal.h"
#include "tests/support/CoreFixtures.h"
#include "tests/support/PrivateBus.h"

namespace {

const QString kService = QStringLiteral("org.example.Clock");
const QString kPath = QStringLiteral("/org/example/Clock");

class ServiceSignalTest : public IsolatedTest {
 protected:
  void SetUp() override {
    IsolatedTest::SetUp();
    ASSERT_FALSE(Bus.Address().isEmpty()) << "no dbus-daemon";
    ASSERT_TRUE(Bus.Connect(QStringLiteral("owner")).registerService(kService));
  }

  // The watcher's tick subscription, in place on the bus when this returns.
  std::unique_ptr<ServiceSignal> Subscribe() {
    auto tick = std::make_unique<ServiceSignal>(Bus.Connect(QStringLiteral("watcher")), kService,
                                                kPath, kService, QStringLiteral("Tick"));
    RoundTrip(QStringLiteral("watcher"));
    return tick;
  }

  // The signal, from that connection, passed on by the bus before any sent later.
  void Send(const QString& connection, int tick) {
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, QStringLiteral("Tick"));
    signal << tick;
    ASSERT_TRUE(Bus.Connect(connection).send(signal));
    RoundTrip(connection);
  }

  // The bus handles a connection's messages in order: once a call is answered, all sent before
  // it have been handled.
  void RoundTrip(const QString& connection) {
    ASSERT_TRUE(Bus.Connect(connection).interface()->isServiceRegistered(kService).isValid());
  }

  // The ticks heard, once at least that many have come.
  QList<int> Heard(QSignalSpy& received, int count) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.count() >= count; }, 10000));
    QList<int> ticks;
    for (const QList<QVariant>& arguments : received) {
      ticks << arguments.first().value<QDBusMessage>().arguments().value(0).toInt();
    }
    return ticks;
  }

  PrivateBus Bus;
};

TEST_F(ServiceSignalTest, OnlyTheNamesOwnerIsHeard) {
  const std::unique_ptr<ServiceSignal> tick = Subscribe();
  QSignalSpy received(tick.get(), &ServiceSignal::Received);
  Send(QStringLiteral("impostor"), 1);
  Send(QStringLiteral("owner"), 2);
  EXPECT_EQ(Heard(received, 1), QList<int>{2});
}

TEST_F(ServiceSignalTest, TheNamesNextOwnerIsHeardAndTheOldOneNoLonger) {
  const std::unique_ptr<ServiceSignal> tick = Subscribe();
  QSignalSpy received(tick.get(), &ServiceSignal::Received);
  Send(QStringLiteral("owner"), 1);
  ASSERT_EQ(Heard(received, 1), QList<int>{1});
  ASSERT_TRUE(Bus.Connect(QStringLiteral("owner")).unregisterService(kService));
  ASSERT_TRUE(Bus.Connect(QStringLiteral("successor")).registerService(kService));
  Send(QStringLiteral("owner"), 2);
  Send(QStringLiteral("successor"), 3);
  EXPECT_EQ(Heard(received, 2), (QList<int>{1, 3}));
}

// Each of the watcher's subscribers to a named service's signals, made on a connection.
struct Subscriber {
  const char* name;
  std::function<std::unique_ptr<QObject>(const QDBusConnection&)> make;
};

const Subscriber kSubscribers[] = {
    {"GnomeIdleMonitor",
     [](const QDBusConnection& bus) { return std::make_unique<GnomeIdleMonitor>(bus); }},
    {"GnomeSessionInhibitors",
     [](const QDBusConnection& bus) { return std::make_unique<GnomeSessionInhibitors>(bus); }},
    {"PlasmaPolicyInhibitors",
     [](const QDBusConnection& bus) { return std::make_unique<PlasmaPolicyInhibitors>(bus); }},
};

// The session's bus may end at any moment of the watcher's start: a subscriber made just after
// must neither abort the program nor hang it.
TEST(EndedBusTest, SubscribersStartOnABusThatHasJustEnded) {
  PrivateBus bus;
  ASSERT_FALSE(bus.Address().isEmpty()) << "no dbus-daemon";
  const QDBusConnection client = bus.Connect(QStringLiteral("watcher"));
  ASSERT_TRUE(client.isConnected());
  bus.End();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !client.isConnected(); }, 10000));
  // A subscriber that asks the bus about the service from Qt D-Bus's own thread aborts here.
  for (const Subscriber& subscriber : kSubscribers) {
    SCOPED_TRACE(subscriber.name);
    EXPECT_NE(subscriber.make(client), nullptr);
  }
}

}  // namespace
