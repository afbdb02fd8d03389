// Plasma's inhibitors as the watcher reads them, against a stand-in of PowerDevil's policy agent
// on a private bus, answering from a thread of its own as the real one answers from another
// process. The stand-in is called as Plasma's screen locker calls it.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "platform/windowsystem/PlasmaPolicyInhibitors.h"
#include "tests/support/CoreFixtures.h"
#include "tests/support/PolicyAgentStandIn.h"
#include "tests/support/PrivateBus.h"

namespace {

constexpr uint kInterruptSession = 1;
constexpr uint kChangeScreenSettings = 4;

class PlasmaPolicyTest : public IsolatedTest {
 protected:
  void SetUp() override {
    IsolatedTest::SetUp();
    ASSERT_FALSE(Bus.Address().isEmpty()) << "no dbus-daemon";
    FThread.start();
    Agent.moveToThread(&FThread);
    ASSERT_TRUE(
        FAgentBus.registerObject(kPolicyAgentPath, &Agent, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(FAgentBus.registerService(kPolicyAgentService));
    Client = Bus.Connect(QStringLiteral("watcher"));
  }

  void TearDown() override {
    Bus.End();
    FThread.quit();
    FThread.wait();
    IsolatedTest::TearDown();
  }

  // A call as the screen locker makes it, from a connection of its own.
  QVariant Locker(const QString& method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(kPolicyAgentService, kPolicyAgentPath,
                                                       kPolicyAgentService, method);
    call.setArguments(arguments);
    const QDBusMessage reply = Bus.Connect(QStringLiteral("locker")).call(call);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    return reply.arguments().value(0);
  }
  QVariant Inhibit(uint types) {
    return Locker(QStringLiteral("AddInhibition"),
                  {types, QStringLiteral("player"), QStringLiteral("a film")});
  }

  PrivateBus Bus;
  QDBusConnection FAgentBus = Bus.Connect(QStringLiteral("agent"));
  PolicyAgentStandIn Agent{FAgentBus};
  QDBusConnection Client{QString()};

 private:
  QThread FThread;
};

TEST_F(PlasmaPolicyTest, ScreenInhibitionsHoldUntilTheLastIsReleased) {
  PlasmaPolicyInhibitors inhibitors(Client);
  QSignalSpy released(&inhibitors, &PlasmaPolicyInhibitors::Released);
  EXPECT_FALSE(inhibitors.Inhibited());
  const QVariant first = Inhibit(kChangeScreenSettings);
  const QVariant second = Inhibit(kChangeScreenSettings | kInterruptSession);
  EXPECT_TRUE(inhibitors.Inhibited());
  Locker(QStringLiteral("ReleaseInhibition"), {first});  // the second still holds
  // Each change is handled once the watcher has asked again: the first question, then one for
  // each of the three changes.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Agent.Questions == 5; }, 10000));
  EXPECT_EQ(released.count(), 0);
  EXPECT_TRUE(inhibitors.Inhibited());
  Locker(QStringLiteral("ReleaseInhibition"), {second});
  ASSERT_TRUE(QTest::qWaitFor([&] { return released.count() > 0; }, 10000));
  EXPECT_EQ(released.count(), 1);
  EXPECT_FALSE(inhibitors.Inhibited());
}

TEST_F(PlasmaPolicyTest, OnlyInhibitionsOfTheScreenCount) {
  PlasmaPolicyInhibitors inhibitors(Client);
  // A download keeping the machine from suspending does not keep the saver away.
  Inhibit(kInterruptSession);
  EXPECT_FALSE(inhibitors.Inhibited());
}

TEST_F(PlasmaPolicyTest, TheAgentLeavingReleasesItsInhibitions) {
  PlasmaPolicyInhibitors inhibitors(Client);
  QSignalSpy released(&inhibitors, &PlasmaPolicyInhibitors::Released);
  Inhibit(kChangeScreenSettings);
  ASSERT_TRUE(inhibitors.Inhibited());
  FAgentBus = QDBusConnection(QString());
  Bus.Leave(QStringLiteral("agent"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return released.count() > 0; }, 10000));
  EXPECT_FALSE(inhibitors.Inhibited());
}

TEST(PlasmaPolicyAbsentTest, WithoutThePolicyAgentNothingInhibits) {
  PrivateBus bus;
  PlasmaPolicyInhibitors inhibitors(bus.Connect(QStringLiteral("watcher")));
  EXPECT_FALSE(inhibitors.Inhibited());
}

}  // namespace

#include "PlasmaPolicyTest.moc"
