// GNOME's idle monitor and session inhibitors as the watcher uses them, against stand-ins of
// mutter and gnome-session on a private bus. The stand-ins answer from a thread of their own, as
// the real ones answer from another process.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>

#include "platform/windowsystem/GnomeIdleMonitor.h"
#include "platform/windowsystem/GnomeSessionInhibitors.h"
#include "tests/support/CoreFixtures.h"
#include "tests/support/PrivateBus.h"

namespace {

using std::chrono::milliseconds;

// Drives the idle source and the inhibitor question with real D-Bus messages. The fixture
// registers both fakes on the connection named shell, the objects under test talk through the
// watcher's connection, and the tests send the signals themselves. Calls are checked against the
// list the fake recorded; the effects of a signal arrive through the event loop, so the tests wait
// for them, up to 10 seconds.
const QString kMonitorPath = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");

// mutter's idle monitor: the idle time it is given, and the calls it got, in order.
class FakeIdleMonitor : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")

 public:
  // Atomic, as the test's thread sets it while the fake's thread answers from it.
  std::atomic<qulonglong> Idletime{0};

  // Returns a copy made under the lock, since a call may be recorded in the other thread at the
  // same moment.
  QStringList Calls() {
    const QMutexLocker lock(&FMutex);
    return FCalls;
  }

 public slots:
  qulonglong GetIdletime() {
    Record(QStringLiteral("GetIdletime"));
    return Idletime;
  }
  // Both kinds of watch draw their ids from one counter that starts at 1, so a test can name a
  // watch by the order of the calls.
  uint AddIdleWatch(qulonglong interval) {
    Record(QStringLiteral("AddIdleWatch %1").arg(interval));
    return ++FLast;
  }
  uint AddUserActiveWatch() {
    Record(QStringLiteral("AddUserActiveWatch"));
    return ++FLast;
  }
  void RemoveWatch(uint id) { Record(QStringLiteral("RemoveWatch %1").arg(id)); }

 private:
  void Record(const QString& call) {
    const QMutexLocker lock(&FMutex);
    FCalls << call;
  }

  QMutex FMutex;
  QStringList FCalls;
  std::atomic<uint> FLast{0};
};

// gnome-session's inhibitor question.
class FakeSessionManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.gnome.SessionManager")

 public:
  std::atomic<bool> IdleInhibited{false};
  std::atomic<int> Questions{0};

 public slots:
  // Says yes only if bit 8 is among the flags and IdleInhibited is set; a question without that
  // bit is answered with no.
  bool IsInhibited(uint flags) {
    ++Questions;
    return (flags & 8) != 0 && IdleInhibited;
  }
};

class GnomeSessionTest : public IsolatedTest {
 protected:
  void SetUp() override {
    IsolatedTest::SetUp();
    ASSERT_FALSE(Bus.Address().isEmpty()) << "no dbus-daemon";
    FThread.start();
    // Qt runs the slots of a registered object in the object's thread. If that were the test's
    // own, a call blocking for its answer would wait for itself.
    Monitor.moveToThread(&FThread);
    Manager.moveToThread(&FThread);
    QDBusConnection shell = Bus.Connect(QStringLiteral("shell"));
    ASSERT_TRUE(shell.registerObject(kMonitorPath, &Monitor, QDBusConnection::ExportAllSlots));
    // The object is registered before the name, so whoever sees the service appear finds the
    // object in place.
    ASSERT_TRUE(shell.registerService(QStringLiteral("org.gnome.Mutter.IdleMonitor")));
    ASSERT_TRUE(shell.registerObject(QStringLiteral("/org/gnome/SessionManager"), &Manager,
                                     QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(shell.registerService(QStringLiteral("org.gnome.SessionManager")));
    Client = Bus.Connect(QStringLiteral("watcher"));
  }

  void TearDown() override {
    // The bus ends first, so that no further call comes in. The thread must then have finished
    // before the members go, as destroying a running QThread aborts the process.
    Bus.End();
    FThread.quit();
    FThread.wait();
    IsolatedTest::TearDown();
  }

  void Send(const QString& path, const QString& interface, const QString& name,
            const QVariant& argument) {
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
    signal << argument;
    Bus.Connect(QStringLiteral("shell")).send(signal);
  }

  void FireWatch(uint id) {
    Send(kMonitorPath, QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("WatchFired"),
         id);
  }

  // The argument has to be a D-Bus object path; a plain string would give the signal another
  // signature.
  void InhibitorRemoved() {
    Send(QStringLiteral("/org/gnome/SessionManager"), QStringLiteral("org.gnome.SessionManager"),
         QStringLiteral("InhibitorRemoved"),
         QVariant::fromValue(
             QDBusObjectPath(QStringLiteral("/org/gnome/SessionManager/Inhibitor1"))));
  }

  // With fewer calls recorded than expected the start is negative and mid() returns the whole
  // shorter list, which cannot match, so the wait goes on.
  bool CallsEndWith(const QStringList& calls) {
    return QTest::qWaitFor(
        [&] { return Monitor.Calls().mid(Monitor.Calls().size() - calls.size()) == calls; }, 10000);
  }

  PrivateBus Bus;
  FakeIdleMonitor Monitor;
  FakeSessionManager Manager;
  // QDBusConnection has no default constructor; this unconnected one holds the place until SetUp.
  QDBusConnection Client{QString()};

 private:
  QThread FThread;
};

TEST_F(GnomeSessionTest, AWatchArmedAtTheTimeoutIsRemovedWhenItFires) {
  Monitor.Idletime = 1000;
  GnomeIdleMonitor source(Client);
  QSignalSpy idle(&source, &IdleSource::Idle);
  source.Watch(milliseconds(3000));
  // Compared without waiting, so Watch must have made both calls by the time it returns. 1000 ms
  // of idling are below the timeout, so the watch is set at 3000 itself.
  EXPECT_EQ(Monitor.Calls(), (QStringList{"GetIdletime", "AddIdleWatch 3000"}));
  FireWatch(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return idle.count() == 1; }, 10000));
  // mutter fires an idle watch at every idle time: it must go.
  EXPECT_TRUE(CallsEndWith({"RemoveWatch 1"}));
}

TEST_F(GnomeSessionTest, PastTheTimeoutItCountsFromNowAndArmsAgainOnInput) {
  Monitor.Idletime = 5000;
  GnomeIdleMonitor source(Client);
  QSignalSpy idle(&source, &IdleSource::Idle);
  source.Watch(milliseconds(3000));
  // 5000 + 3000 = 8000: the timeout counted from now. The idle watch has id 1 and the user-active
  // watch id 2, which is fired below as the user's input.
  EXPECT_EQ(Monitor.Calls(),
            (QStringList{"GetIdletime", "AddIdleWatch 8000", "AddUserActiveWatch"}));
  Monitor.Idletime = 0;
  FireWatch(2);
  EXPECT_TRUE(CallsEndWith({"RemoveWatch 1", "GetIdletime", "AddIdleWatch 3000"}))
      << Monitor.Calls().join(u", ").toStdString();
  EXPECT_EQ(idle.count(), 0);
}

TEST_F(GnomeSessionTest, TheShellLeavingEndsTheSession) {
  GnomeIdleMonitor source(Client);
  QSignalSpy lost(&source, &IdleSource::Lost);
  Bus.Leave(QStringLiteral("shell"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return lost.count() == 1; }, 10000));
}

TEST_F(GnomeSessionTest, SessionInhibitorsHoldUntilTheLastIsRemoved) {
  GnomeSessionInhibitors inhibitors(Client);
  QSignalSpy released(&inhibitors, &GnomeSessionInhibitors::Released);
  EXPECT_FALSE(inhibitors.Inhibited());
  Manager.IdleInhibited = true;
  EXPECT_TRUE(inhibitors.Inhibited());
  InhibitorRemoved();  // another one still holds
  // The removal is handled once the watcher has asked again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Manager.Questions == 3; }, 10000));
  // Cleared only after the third question, two from the calls above and one from the removal.
  // Cleared sooner, the first removal could already report Released.
  Manager.IdleInhibited = false;
  InhibitorRemoved();
  ASSERT_TRUE(QTest::qWaitFor([&] { return released.count() > 0; }, 10000));
  EXPECT_EQ(released.count(), 1);
  EXPECT_FALSE(inhibitors.Inhibited());
}

TEST(GnomeSessionAbsentTest, WithoutGnomeSessionNothingInhibits) {
  PrivateBus bus;
  // No session manager answers on this bus, and that has to count as not inhibited.
  GnomeSessionInhibitors inhibitors(bus.Connect(QStringLiteral("watcher")));
  EXPECT_FALSE(inhibitors.Inhibited());
}

}  // namespace

#include "GnomeSessionTest.moc"
