// The idle mode: its argument, the choice of the session's idle mechanism, where a counter's alarm
// goes, the inhibitors' bookkeeping and the watcher's round, on fakes of the session.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/IdleMode.h"
#include "app/IdleWatcher.h"
#include "platform/windowsystem/IdleMechanism.h"
#include "platform/windowsystem/IdleTarget.h"
#include "platform/windowsystem/InhibitorList.h"
#include "tests/support/CoreFixtures.h"

namespace {

using std::chrono::milliseconds;

// Covers the decisions of the idle mode without a bus, a display or real waiting. Tables feed the
// argument parser and the choice of a mechanism. The watcher runs on a fake source and a fake
// saver: the tests emit their signals by hand and read from their counters what it asked of them.
// A round goes from Start over Idle to the saver's start and, once the saver ends or a held-back
// round is released, to a new Watch.
struct IdleTimeCase {
  const char* name;
  QStringList arguments;
  std::optional<milliseconds> time;  // nothing: refused
};

class IdleTimeTest : public ::testing::TestWithParam<IdleTimeCase> {};

TEST_P(IdleTimeTest, DecimalMinutesAboveZero) {
  // Comparing the optionals covers both outcomes: a refusal has to be empty, and a time of zero
  // would not pass for one.
  EXPECT_EQ(ParseIdleTime(GetParam().arguments), GetParam().time);
}

// 0.05 minutes times 60000 are 3000 ms. 71582 minutes make 4294920000 ms, just below the 32-bit
// limit of 4294967295; 71583 make 4294980000 and are refused. 0.000001 minutes are 0.06 ms, under
// the smallest step, and are refused like zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdleTimeTest,
    ::testing::Values(IdleTimeCase{"whole", {"--idle", "10"}, milliseconds(600000)},
                      IdleTimeCase{"fraction", {"--idle", "0.05"}, milliseconds(3000)},
                      IdleTimeCase{"leading point", {"--idle", ".5"}, milliseconds(30000)},
                      IdleTimeCase{"trailing point", {"--idle", "2."}, milliseconds(120000)},
                      IdleTimeCase{"largest", {"--idle", "71582"}, milliseconds(4294920000)},
                      IdleTimeCase{"too large for 32 bits", {"--idle", "71583"}, std::nullopt},
                      IdleTimeCase{"missing", {"--idle"}, std::nullopt},
                      IdleTimeCase{"zero", {"--idle", "0"}, std::nullopt},
                      IdleTimeCase{"below a millisecond", {"--idle", "0.000001"}, std::nullopt},
                      IdleTimeCase{"negative", {"--idle", "-1"}, std::nullopt},
                      IdleTimeCase{"comma", {"--idle", "0,5"}, std::nullopt},
                      IdleTimeCase{"exponent", {"--idle", "1e3"}, std::nullopt},
                      IdleTimeCase{"not a number", {"--idle", "nan"}, std::nullopt},
                      IdleTimeCase{"blank", {"--idle", " 5"}, std::nullopt},
                      IdleTimeCase{"unit", {"--idle", "5m"}, std::nullopt}),
    CaseName<IdleTimeTest::ParamType>);

struct MechanismCase {
  const char* name;
  SessionFacts facts;
  IdleMechanism mechanism;
  const char* refusalNames;  // a word the refusal must hold; empty when one is chosen
};

SessionFacts X11(bool counter) {
  SessionFacts facts;
  facts.x11Display = true;
  facts.x11IdleCounter = counter;
  return facts;
}

// Built on X11(true), so the X counter is on offer in these sessions as well, and a choice that
// wrongly took it would show.
SessionFacts Wayland(bool ext, bool kde, bool gnome = false) {
  SessionFacts facts = X11(true);
  facts.xwayland = true;
  facts.waylandDisplay = true;
  facts.extIdleNotifier = ext;
  facts.kdeIdle = kde;
  facts.gnomeIdleMonitor = gnome;
  return facts;
}

// facts is a copy, so calls can be nested, each changing one fact and leaving the rest as built.
SessionFacts With(SessionFacts facts, bool SessionFacts::*fact, bool value) {
  facts.*fact = value;
  return facts;
}

class MechanismTest : public ::testing::TestWithParam<MechanismCase> {};

TEST_P(MechanismTest, TheSessionsOwnInOrderNeverXWaylandsCounter) {
  const IdleChoice choice = ChooseIdleMechanism(GetParam().facts);
  EXPECT_EQ(choice.mechanism, GetParam().mechanism);
  if (GetParam().mechanism == IdleMechanism::None) {
    // A refusal must name its cause and fit on one line; when a mechanism is chosen, the refusal
    // must be empty.
    EXPECT_TRUE(choice.refusal.contains(QLatin1String(GetParam().refusalNames)))
        << choice.refusal.toStdString();
    EXPECT_FALSE(choice.refusal.contains(u'\n'));
  } else {
    EXPECT_TRUE(choice.refusal.isEmpty());
  }
}

// The cases fix the precedence. A running xscreensaver daemon refuses even a session with a usable
// counter. GNOME's monitor goes before the counter on X11, and either of the two Wayland protocols
// is enough. Without an X display the session is refused although both protocols are there. The
// xwayland fact alone rules the counter out, even when no Wayland display is known.
INSTANTIATE_TEST_SUITE_P(
    Sessions, MechanismTest,
    ::testing::Values(
        MechanismCase{"plain X11", X11(true), IdleMechanism::X11IdleCounter, ""},
        MechanismCase{"X11 without the counter", X11(false), IdleMechanism::None, "IDLETIME"},
        MechanismCase{"GNOME on X11", With(X11(true), &SessionFacts::gnomeIdleMonitor, true),
                      IdleMechanism::GnomeIdleMonitor, ""},
        MechanismCase{"GNOME on Wayland", Wayland(false, false, true),
                      IdleMechanism::GnomeIdleMonitor, ""},
        MechanismCase{"KDE Plasma", Wayland(true, true), IdleMechanism::WaylandIdleNotify, ""},
        MechanismCase{"sway 1.7", Wayland(false, true), IdleMechanism::WaylandIdleNotify, ""},
        MechanismCase{"newer wlroots", Wayland(true, false), IdleMechanism::WaylandIdleNotify, ""},
        MechanismCase{"Weston", Wayland(false, false), IdleMechanism::None, "XWayland"},
        MechanismCase{"XWayland alone, its compositor unnamed",
                      With(With(X11(true), &SessionFacts::xwayland, true),
                           &SessionFacts::waylandDisplay, false),
                      IdleMechanism::None, "XWayland"},
        MechanismCase{"Wayland without XWayland",
                      With(Wayland(true, true), &SessionFacts::x11Display, false),
                      IdleMechanism::None, "DISPLAY"},
        MechanismCase{"xscreensaver daemon",
                      With(X11(true), &SessionFacts::xscreensaverDaemon, true), IdleMechanism::None,
                      "xscreensaver"}),
    CaseName<MechanismTest::ParamType>);

TEST(IdleTargetTest, ACounterPastTheTimeoutCountsFromNowAndWatchesForInput) {
  EXPECT_EQ(NextIdleTarget(milliseconds(0), milliseconds(3000)).value, milliseconds(3000));
  EXPECT_FALSE(NextIdleTarget(milliseconds(2999), milliseconds(3000)).watchReset);
  // An idle time equal to the timeout already counts as past. The target becomes 3000 + 3000 =
  // 6000, and input has to be watched for, since it sets the counter back and makes that target
  // too late.
  const IdleTarget past = NextIdleTarget(milliseconds(3000), milliseconds(3000));
  EXPECT_EQ(past.value, milliseconds(6000));
  EXPECT_TRUE(past.watchReset);
}

TEST(InhibitorListTest, OnlyTheOwnerReleasesItsCookies) {
  InhibitorList list;
  const uint32_t player = list.Add(QStringLiteral(":1.5"), QStringLiteral("mpv"), {});
  const uint32_t show = list.Add(QStringLiteral(":1.6"), QStringLiteral("slides"), {});
  const uint32_t second = list.Add(QStringLiteral(":1.5"), QStringLiteral("mpv"), {});
  EXPECT_NE(player, 0u);
  EXPECT_NE(player, show);
  EXPECT_NE(player, second);
  // Cookie and owner both have to match. A refused Remove leaves the entry alone, as the owner's
  // own Remove still succeeds below.
  EXPECT_FALSE(list.Remove(QStringLiteral(":1.6"), player)) << "another caller's cookie";
  EXPECT_FALSE(list.Remove(QStringLiteral(":1.5"), 999)) << "no such cookie";
  EXPECT_TRUE(list.Remove(QStringLiteral(":1.5"), player));
  EXPECT_FALSE(list.Remove(QStringLiteral(":1.5"), player)) << "released twice";
  EXPECT_TRUE(list.HoldsAny(QStringLiteral(":1.5")));
  // One of the two cookies of :1.5 is already released, so one is left to remove, and the entry of
  // :1.6 is untouched.
  EXPECT_EQ(list.RemoveOwner(QStringLiteral(":1.5")), 1);
  EXPECT_FALSE(list.Empty());
  EXPECT_EQ(list.RemoveOwner(QStringLiteral(":1.6")), 1);
  EXPECT_TRUE(list.Empty());
  EXPECT_NE(list.Add(QStringLiteral(":1.7"), {}, {}), show) << "cookies are not handed out again";
}

class FakeIdleSource : public IdleSource {
 public:
  // Only records the request; no time is measured. The tests emit Idle and Lost themselves.
  void Watch(milliseconds timeout) override {
    ++Watches;
    Timeout = timeout;
  }
  int Watches = 0;
  milliseconds Timeout{0};
};

class FakeSaver : public SaverLauncher {
 public:
  void Start() override {
    ++Starts;
    FRunning = true;
  }
  // Counts only when a saver is running, so Stops tells how many were really ended. Ended is not
  // emitted here; End plays the saver that finishes by itself.
  void Stop() override {
    if (FRunning) ++Stops;
    FRunning = false;
  }
  bool Running() const override { return FRunning; }
  void End() {
    // The flag is cleared before the signal, so a handler that asks Running gets false.
    FRunning = false;
    emit Ended();
  }
  int Starts = 0;
  int Stops = 0;

 private:
  bool FRunning = false;
};

class IdleRoundTest : public ::testing::Test {
 protected:
  FakeIdleSource Source;
  FakeSaver Saver;
  bool Inhibited = false;
  // Declared last, as it is given references to the members above: it is built after them and
  // destroyed before them. The lambda reads Inhibited at each question, so a test can change the
  // answer midway.
  IdleWatcher Watcher{Source, Saver, milliseconds(3000), [this] { return Inhibited; }};
};

TEST_F(IdleRoundTest, StartsTheSaverAtEachIdleTimeAndWaitsAgainWhenItEnds) {
  Watcher.Start();
  EXPECT_EQ(Source.Watches, 1);
  EXPECT_EQ(Source.Timeout, milliseconds(3000));
  for (int cycle = 1; cycle <= 3; ++cycle) {
    emit Source.Idle();
    EXPECT_EQ(Saver.Starts, cycle);
    // The source may report idling again while the saver runs. The count of watches after End
    // shows that this second report did not arm a new one either.
    emit Source.Idle();
    EXPECT_EQ(Saver.Starts, cycle) << "one saver at a time";
    Saver.End();
    EXPECT_EQ(Source.Watches, cycle + 1);
  }
}

TEST_F(IdleRoundTest, AnInhibitorHoldsTheSaverBackUntilReleasedThenTheWaitBeginsAnew) {
  Watcher.Start();
  Watcher.InhibitorsReleased();
  EXPECT_EQ(Source.Watches, 1) << "a release while nothing was held back changes nothing";
  Inhibited = true;
  // This idle report passes without a start. The watcher has to remember that it held the saver
  // back, or the release would look like the one above and change nothing.
  emit Source.Idle();
  EXPECT_EQ(Saver.Starts, 0);
  Inhibited = false;
  Watcher.InhibitorsReleased();
  EXPECT_EQ(Source.Watches, 2);
  EXPECT_EQ(Saver.Starts, 0) << "the idle time counts from the release";
  emit Source.Idle();
  EXPECT_EQ(Saver.Starts, 1);
}

TEST_F(IdleRoundTest, TheSessionEndingEndsTheSaverAndTheWatcher) {
  QSignalSpy finished(&Watcher, &IdleWatcher::Finished);
  Watcher.Start();
  emit Source.Idle();
  emit Source.Lost();
  EXPECT_EQ(Saver.Stops, 1);
  EXPECT_EQ(finished.count(), 1);
  // After Lost the watcher is done: a late Idle starts no saver, and Stop does not report Finished
  // a second time.
  emit Source.Idle();
  Watcher.Stop();
  EXPECT_EQ(Saver.Starts, 1);
  EXPECT_EQ(finished.count(), 1);
}

TEST(IdleLockTest, OnePerSessionWhateverItsDisplayName) {
  // The environment belongs to the whole process, so DISPLAY is kept here and put back at the end
  // for the tests that follow.
  const QByteArray display = qgetenv("DISPLAY");
  qputenv("WAYLAND_DISPLAY", "/run/user/1000/wayland-1");
  const QString wayland = IdleLockName();
  qputenv("WAYLAND_DISPLAY", "wayland-1");
  const QString other = IdleLockName();
  // Without WAYLAND_DISPLAY the name is made from DISPLAY.
  qunsetenv("WAYLAND_DISPLAY");
  qputenv("DISPLAY", ":3");
  EXPECT_EQ(IdleLockName(), QStringLiteral("vantrel-idle-:3"));
  EXPECT_FALSE(wayland.contains(u'/'));
  // The directory part counts: the full path and the bare wayland-1 give different names, although
  // no slash of the path appears in the name.
  EXPECT_NE(wayland, other);
  qputenv("DISPLAY", display);
}

}  // namespace
