// The inhibit service a session without one gets, on a private bus of its own: callers hold and
// release inhibitors by cookie, only their own, and lose them when they leave the bus.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QSignalSpy>
#include <QTest>

#include "platform/windowsystem/ScreenSaverService.h"
#include "tests/support/CoreFixtures.h"
#include "tests/support/PrivateBus.h"

namespace {

// Each test runs the service and its callers in one process, as separately named connections to a
// private bus. SetUp registers the service on its own connection. Call then sends a method call
// from another connection and runs the event loop until the answer is in, and Inhibit builds on it
// to return a cookie. The tests check these answers against Inhibited and the count of Released
// signals.
class ScreenSaverServiceTest : public IsolatedTest {
 protected:
  void SetUp() override {
    IsolatedTest::SetUp();
    ASSERT_FALSE(Bus.Address().isEmpty()) << "no dbus-daemon";
    ASSERT_TRUE(Connect(QStringLiteral("service")).isConnected());
    // QDBusConnection(name) only looks up a connection already made under that name, so Connect
    // has to come first.
    ASSERT_TRUE(Service.Register(QDBusConnection(QStringLiteral("service"))));
  }

  QDBusConnection Connect(const QString& name) { return Bus.Connect(name); }

  // A call of another client, answered while the service's loop runs.
  QDBusMessage Call(QDBusConnection caller, const QString& method, const QVariantList& arguments) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                       QStringLiteral("/org/freedesktop/ScreenSaver"),
                                       QStringLiteral("org.freedesktop.ScreenSaver"), method);
    message.setArguments(arguments);
    // The service answers from this same thread, so a blocking call would stop the loop it needs
    // and get no answer.
    QDBusPendingCallWatcher watcher(caller.asyncCall(message));
    EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.isFinished(); }, 10000)) << "no answer";
    return watcher.reply();
  }

  uint Inhibit(QDBusConnection caller) {
    const QDBusMessage reply = Call(caller, QStringLiteral("Inhibit"),
                                    {QStringLiteral("player"), QStringLiteral("video")});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // An answer without arguments gives 0, which the first test rules out as a cookie.
    return reply.arguments().value(0).toUInt();
  }

  // Declared before Service, so it is destroyed after it and the bus outlasts the service.
  PrivateBus Bus;
  ScreenSaverService Service;
};

TEST_F(ScreenSaverServiceTest, ACallerReleasesOnlyItsOwnCookies) {
  QSignalSpy released(&Service, &ScreenSaverService::Released);
  QDBusConnection player = Connect(QStringLiteral("player"));
  QDBusConnection other = Connect(QStringLiteral("other"));
  const uint first = Inhibit(player);
  const uint second = Inhibit(player);
  EXPECT_NE(first, 0u);
  EXPECT_NE(first, second);
  EXPECT_TRUE(Service.Inhibited());

  // The cookie stays a uint, as the QVariant's type decides the D-Bus type that is sent.
  const QDBusMessage foreign = Call(other, QStringLiteral("UnInhibit"), {first});
  EXPECT_EQ(foreign.type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(foreign.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
  EXPECT_TRUE(Service.Inhibited());

  EXPECT_EQ(Call(player, QStringLiteral("UnInhibit"), {first}).type(), QDBusMessage::ReplyMessage);
  EXPECT_TRUE(Service.Inhibited()) << "the second inhibitor still holds";
  // Released marks the end of the last inhibitor, not of each one: two held, one released, still
  // no signal.
  EXPECT_EQ(released.count(), 0);
  EXPECT_EQ(Call(player, QStringLiteral("UnInhibit"), {second}).type(), QDBusMessage::ReplyMessage);
  EXPECT_FALSE(Service.Inhibited());
  EXPECT_EQ(released.count(), 1);
}

TEST_F(ScreenSaverServiceTest, ACallerLeavingTheBusReleasesItsInhibitors) {
  QSignalSpy released(&Service, &ScreenSaverService::Released);
  QDBusConnection stays = Connect(QStringLiteral("stays"));
  Inhibit(Connect(QStringLiteral("leaves")));
  const uint kept = Inhibit(stays);
  Bus.Leave(QStringLiteral("leaves"));
  // The bus tells the service of the leaving before it passes on this later call.
  const uint probe = Inhibit(stays);
  // With "leaves" gone and the probe released, only kept is left, so the count must still be 0.
  Call(stays, QStringLiteral("UnInhibit"), {probe});
  EXPECT_TRUE(Service.Inhibited()) << "the other caller's inhibitor holds";
  EXPECT_EQ(released.count(), 0);
  Call(stays, QStringLiteral("UnInhibit"), {kept});
  EXPECT_FALSE(Service.Inhibited());
  EXPECT_EQ(released.count(), 1);
}

TEST_F(ScreenSaverServiceTest, LeavingTheBusAloneReleases) {
  QSignalSpy released(&Service, &ScreenSaverService::Released);
  Inhibit(Connect(QStringLiteral("leaves")));
  Bus.Leave(QStringLiteral("leaves"));
  // No later call follows to order events by, so the test waits for the signal itself.
  EXPECT_TRUE(QTest::qWaitFor([&] { return released.count() == 1; }, 10000));
  EXPECT_FALSE(Service.Inhibited());
}

TEST_F(ScreenSaverServiceTest, ADesktopsOwnServiceIsNeverTaken) {
  ScreenSaverService second;
  // The fixture's Service already holds the name on another connection, so it plays the desktop's
  // own service here.
  EXPECT_FALSE(second.Register(Connect(QStringLiteral("desktop"))));
}

}  // namespace
