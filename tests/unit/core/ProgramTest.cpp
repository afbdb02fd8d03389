// The real program on Qt's offscreen platform: one instance at a time, exit codes, signals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

#include "platform/core/InstanceLock.h"
#include "tests/support/CoreFixtures.h"
#include "tests/support/MountNamespace.h"

namespace {

class ProgramTest : public IsolatedTest {
 protected:
  // childSetup, when given, runs in the child before the program starts (to set a limit).
  std::unique_ptr<QProcess> Start(const QStringList& arguments,
                                  const QString& platform = QStringLiteral("offscreen"),
                                  const std::function<void()>& childSetup = {}) {
    auto process = std::make_unique<QProcess>();
    if (childSetup) process->setChildProcessModifier(childSetup);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigDir());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeDir());
    process->setProcessEnvironment(environment);
    process->start(QStringLiteral(VANTREL_BINARY), arguments);
    EXPECT_TRUE(process->waitForStarted());
    return process;
  }

  // Whether a process holds the lock file's flock, read from /proc/locks so that looking does not
  // take the lock for a moment, which would make a program starting then think it is a second copy.
  bool LockHeld() const {
    struct stat info {};
    const QByteArray path = QFile::encodeName(RuntimeDir() + QStringLiteral("/vantrel.lock"));
    if (::stat(path.constData(), &info) != 0) return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) return false;
    const QByteArray inode = ":" + QByteArray::number(qulonglong(info.st_ino)) + " ";
    for (const QByteArray& line : locks.readAll().split('\n')) {
      if (line.contains("FLOCK") && (line + ' ').contains(inode)) return true;
    }
    return false;
  }

  // Waits until the program has taken its lock, which it holds as long as it runs.
  void WaitUntilRunning(QProcess& process) {
    for (int i = 0; i < 500 && !LockHeld(); ++i) {
      ASSERT_FALSE(process.waitForFinished(20))
          << "ended early: " << process.readAllStandardError().toStdString();
    }
    ASSERT_TRUE(LockHeld());
  }

  // Runs the program to its end without any display (no X server, no Wayland compositor) but
  // those of the extra variables.
  std::unique_ptr<QProcess> RunWithoutDisplay(const QStringList& arguments,
                                              const QProcessEnvironment& extra = {}) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    for (const QString& key : extra.keys()) environment.insert(key, extra.value(key));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigDir());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeDir());
    process->setProcessEnvironment(environment);
    process->start(QStringLiteral(VANTREL_BINARY), arguments);
    EXPECT_TRUE(process->waitForStarted());
    EXPECT_TRUE(process->waitForFinished(10000));
    return process;
  }

  static int EndWith(QProcess& process, int signal) {
    SignalProcess(process.processId(), signal);
    EXPECT_TRUE(process.waitForFinished(10000));
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -process.exitCode();
  }
};

TEST_F(ProgramTest, LockLivesInTheRuntimeFolder) {
  const InstanceLock lock(QStringLiteral("vantrel"));
  EXPECT_EQ(lock.Path(), RuntimeDir() + QStringLiteral("/vantrel.lock"));
  EXPECT_FALSE(lock.PreviousInstance());
  EXPECT_TRUE(InstanceLock(QStringLiteral("vantrel")).PreviousInstance());
}

// A runtime folder that cannot hold the lock; the temporary folder's lock serves instead.
struct UnusableRuntimeCase {
  const char* name;
  // Makes the folder unusable; false when this system does not allow it (the case is skipped).
  bool (*spoil)(const QString& runtime);
  bool mounts = false;  // a file system is mounted on the folder, to be unmounted afterwards
  // How XDG_RUNTIME_DIR names the folder: its absolute path, nothing (the variable unset, where a
  // root folder would serve root), or its path relative to the working folder.
  enum class Named { Absolute, Unset, Relative } named = Named::Absolute;
  const char* needs = "";  // why spoil may fail where nothing is mounted, the skip's reason
};

class UnusableRuntimeTest : public ProgramTest,
                            public ::testing::WithParamInterface<UnusableRuntimeCase> {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // A private temporary folder: the machine's own may hold the lock of a real copy.
    ASSERT_TRUE(FTemporary.isValid());
    FOldTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", FTemporary.path().toLocal8Bit());
  }
  void TearDown() override {
    if (FMounted) QProcess::execute(QStringLiteral("umount"), {Spoilt()});
    qputenv("TMPDIR", FOldTemporary);
    QDir::setCurrent(FOldWorkingFolder);
    ProgramTest::TearDown();
  }
  QString Spoilt() const { return RuntimeDir() + QStringLiteral("/spoilt"); }

  QTemporaryDir FTemporary;
  QByteArray FOldTemporary;
  QString FOldWorkingFolder = QDir::currentPath();
  bool FMounted = false;
};

TEST_P(UnusableRuntimeTest, SecondCopyStillSeesTheFirst) {
  const QString runtime = Spoilt();
  ASSERT_TRUE(QDir().mkpath(runtime));
  if (!GetParam().spoil(runtime)) {
    if (GetParam().mounts) return RunTestInOwnMountNamespace();
    GTEST_SKIP() << GetParam().needs;
  }
  FMounted = GetParam().mounts;
  switch (GetParam().named) {
    case UnusableRuntimeCase::Named::Absolute:
      qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
      break;
    case UnusableRuntimeCase::Named::Unset:
      qunsetenv("XDG_RUNTIME_DIR");
      break;
    case UnusableRuntimeCase::Named::Relative:
      ASSERT_TRUE(QDir::setCurrent(QFileInfo(runtime).path()));
      qputenv("XDG_RUNTIME_DIR", QFileInfo(runtime).fileName().toLocal8Bit());
      break;
  }

  const InstanceLock first(QStringLiteral("vantrel"));
  EXPECT_EQ(first.Path(), InstanceLock::TemporaryLockPath(QStringLiteral("vantrel")));
  EXPECT_FALSE(first.PreviousInstance());
  EXPECT_TRUE(InstanceLock(QStringLiteral("vantrel")).PreviousInstance());
}

bool MakeFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableRuntimeTest,
    ::testing::Values(
        UnusableRuntimeCase{
            "missing", [](const QString& runtime) { return QDir(runtime).removeRecursively(); }},
        UnusableRuntimeCase{"a file, not a folder",
                            [](const QString& runtime) {
                              return QDir(runtime).removeRecursively() && MakeFile(runtime);
                            }},
        UnusableRuntimeCase{"read only",
                            [](const QString& runtime) {
                              return QProcess::execute(
                                         QStringLiteral("mount"),
                                         {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                          QStringLiteral("-o"), QStringLiteral("ro,size=64k"),
                                          QStringLiteral("tmpfs"), runtime}) == 0;
                            },
                            true},
        UnusableRuntimeCase{"lock file is a link",
                            [](const QString& runtime) {
                              return MakeFile(runtime + QStringLiteral("/target")) &&
                                     QFile::link(runtime + QStringLiteral("/target"),
                                                 runtime + QStringLiteral("/vantrel.lock"));
                            }},
        UnusableRuntimeCase{"lock file is another user's",
                            [](const QString& runtime) {
                              const QByteArray lock =
                                  QFile::encodeName(runtime + QStringLiteral("/vantrel.lock"));
                              // Only root can give a file away.
                              return MakeFile(QFile::decodeName(lock)) &&
                                     ::chown(lock.constData(), 65534, 65534) == 0;
                            },
                            false, UnusableRuntimeCase::Named::Absolute,
                            "need root to give a file to another user"},
        UnusableRuntimeCase{"variable unset", [](const QString&) { return true; }, false,
                            UnusableRuntimeCase::Named::Unset},
        // A usable folder, but a relative name means another folder in every working folder.
        UnusableRuntimeCase{"variable relative", [](const QString&) { return true; }, false,
                            UnusableRuntimeCase::Named::Relative}),
    CaseName<UnusableRuntimeTest::ParamType>);

// A settings file that is not a regular file is unreadable: every mode starts on the defaults at
// once, never blocked in an open or lost in an endless read, and a termination signal ends it.
class SpecialSettingsFileTest : public ProgramTest,
                                public ::testing::WithParamInterface<SpecialFile> {};

TEST_P(SpecialSettingsFileTest, EveryModeStartsAndEnds) {
  ASSERT_TRUE(GetParam().make(SettingsPath()));
  const std::pair<unsigned, unsigned long> before = FileIdentity(SettingsPath());
  for (const QStringList& arguments : {QStringList{QStringLiteral("/S")}, QStringList{}}) {
    auto program = Start(arguments);
    WaitUntilRunning(*program);
    EXPECT_EQ(EndWith(*program, SIGTERM), 0) << arguments.join(u' ').toStdString();
  }
  EXPECT_EQ(FileIdentity(SettingsPath()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpecialSettingsFileTest, ::testing::ValuesIn(SpecialFiles()),
                         CaseName<SpecialFile>);

// The runtime folder appears or vanishes between two starts, as when Qt makes a missing one: the
// copies still see each other.
struct RuntimeChange {
  const char* name;
  bool thereAtFirst;
};

class RuntimeChangeTest : public UnusableRuntimeTest {};

TEST_F(RuntimeChangeTest, CopiesAgreeWhateverTheRuntimeFolderDoes) {
  for (const RuntimeChange& change : {RuntimeChange{"appears", false}, {"vanishes", true}}) {
    SCOPED_TRACE(change.name);
    const QString runtime = Spoilt();
    QDir(runtime).removeRecursively();
    if (change.thereAtFirst) {
      ASSERT_TRUE(QDir().mkpath(runtime));
    }
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    const InstanceLock first(QStringLiteral("vantrel"));
    ASSERT_FALSE(first.PreviousInstance());
    if (change.thereAtFirst) {
      ASSERT_TRUE(QDir(runtime).removeRecursively());
    } else {
      ASSERT_TRUE(QDir().mkpath(runtime));
    }
    EXPECT_TRUE(InstanceLock(QStringLiteral("vantrel")).PreviousInstance());
  }
}

// Copies with runtime folders of their own, as in two sessions or two tests, run side by side.
TEST_F(RuntimeChangeTest, CopiesWithAnotherRuntimeFolderDoNotMeet) {
  const InstanceLock first(QStringLiteral("vantrel"));
  ASSERT_FALSE(first.PreviousInstance());
  const QString other = Spoilt();
  ASSERT_TRUE(QDir().mkpath(other));
  qputenv("XDG_RUNTIME_DIR", other.toLocal8Bit());
  EXPECT_FALSE(InstanceLock(QStringLiteral("vantrel")).PreviousInstance());
}

// The temporary folder is shared by every session and test: a copy that ends takes its lock file
// with it, and a copy that starts after that takes the lock afresh.
TEST_F(RuntimeChangeTest, ACopyThatEndsLeavesNoLockInTheTemporaryFolder) {
  const QString temporary = InstanceLock::TemporaryLockPath(QStringLiteral("vantrel"));
  {
    const InstanceLock first(QStringLiteral("vantrel"));
    ASSERT_FALSE(first.PreviousInstance());
    EXPECT_TRUE(QFileInfo::exists(temporary));
    EXPECT_TRUE(InstanceLock(QStringLiteral("vantrel")).PreviousInstance());
    EXPECT_TRUE(QFileInfo::exists(temporary)) << "removed by a copy that did not hold it";
  }
  EXPECT_FALSE(QFileInfo::exists(temporary));
  const InstanceLock next(QStringLiteral("vantrel"));
  EXPECT_FALSE(next.PreviousInstance());
  EXPECT_TRUE(InstanceLock(QStringLiteral("vantrel")).PreviousInstance());
}

TEST_F(ProgramTest, SecondInstanceEndsAtOnceAndTouchesNothing) {
  auto first = Start({QStringLiteral("/S")});
  WaitUntilRunning(*first);
  const QStringList configBefore = QDir(ConfigDir()).entryList(QDir::AllEntries | QDir::Hidden);
  for (const QStringList& arguments : {QStringList{}, QStringList{QStringLiteral("/S")}}) {
    auto second = Start(arguments);
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
  }
  EXPECT_EQ(QDir(ConfigDir()).entryList(QDir::AllEntries | QDir::Hidden), configBefore);
  EXPECT_EQ(first->state(), QProcess::Running);
  EXPECT_EQ(EndWith(*first, SIGTERM), 0);
}

TEST_F(ProgramTest, KilledInstanceDoesNotBlockTheNext) {
  auto first = Start({});
  WaitUntilRunning(*first);
  SignalProcess(first->processId(), SIGKILL);
  ASSERT_TRUE(first->waitForFinished(10000));
  auto next = Start({});
  WaitUntilRunning(*next);
  EXPECT_EQ(EndWith(*next, SIGTERM), 0);
}

struct InformationCase {
  const char* name;
  QStringList arguments;
  const char* pattern;  // what standard output must match, whole; CONFIG is the settings folder
};

class InformationTest : public ProgramTest,
                        public ::testing::WithParamInterface<InformationCase> {};

TEST_P(InformationTest, PrintedWithoutADisplayAndExitCodeZero) {
  auto program = RunWithoutDisplay(GetParam().arguments);
  EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program->exitCode(), 0);
  EXPECT_EQ(program->readAllStandardError(), QByteArray());
  const QString output = QString::fromLocal8Bit(program->readAllStandardOutput());
  const QString pattern =
      QString::fromLatin1(GetParam().pattern)
          .replace(QStringLiteral("CONFIG"), QRegularExpression::escape(ConfigDir()));
  EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                 QRegularExpression::DotMatchesEverythingOption)
                  .match(output)
                  .hasMatch())
      << output.toStdString();
  EXPECT_FALSE(LockHeld());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InformationTest,
    ::testing::Values(
        InformationCase{"version", {"--version"}, "vantrel \\(Lumarind\\) \\d+\\.\\d+\\.\\d+\n"},
        InformationCase{"help",
                        {"--help", "/S"},
                        "Usage: vantrel .*/S.*--root.*--window-id ID.*here CONFIG/halvex\\.INI\n.*"
                        "Exit status:.*0 .*1 .*no display.*2 .*window id.*\n"}),
    CaseName<InformationTest::ParamType>);

// Without a display every mode says so in one line and ends with exit code 1, where the toolkit
// would abort.
struct NoDisplayCase {
  const char* name;
  QStringList arguments;
  QStringList variables;  // NAME=value pairs set for the run
  const char* reason;
};

class NoDisplayTest : public ProgramTest, public ::testing::WithParamInterface<NoDisplayCase> {};

TEST_P(NoDisplayTest, OneLineAndExitCodeOne) {
  const NoDisplayCase& c = GetParam();
  QProcessEnvironment extra;
  for (const QString& variable : c.variables)
    extra.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
  auto program = RunWithoutDisplay(c.arguments, extra);
  EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program->exitCode(), 1);
  const QByteArray errors = program->readAllStandardError();
  EXPECT_EQ(errors.count('\n'), 1) << errors.toStdString();
  EXPECT_TRUE(errors.startsWith("vantrel: cannot open display: ")) << errors.toStdString();
  EXPECT_TRUE(errors.contains(c.reason)) << errors.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoDisplayTest,
    ::testing::Values(
        NoDisplayCase{"dialog", {}, {}, "DISPLAY is not set, nor WAYLAND_DISPLAY"},
        NoDisplayCase{"saver", {"/S"}, {}, "DISPLAY is not set"},
        NoDisplayCase{"root", {"--root"}, {}, "DISPLAY is not set"},
        NoDisplayCase{"window id", {"-window-id", "0x1f"}, {}, "DISPLAY is not set"},
        NoDisplayCase{"xcb chosen", {"/s"}, {"QT_QPA_PLATFORM=xcb"}, "DISPLAY is not set"},
        NoDisplayCase{"Wayland without XWayland",
                      {},
                      {"WAYLAND_DISPLAY=wayland-9"},
                      "the Wayland display wayland-9 needs XWayland"},
        // A display number no test server takes: they count up from 0.
        NoDisplayCase{
            "no server there", {"/S"}, {"DISPLAY=:64999"}, "no X server answers at :64999"},
        NoDisplayCase{"drawing without X11",
                      {"--root"},
                      {"QT_QPA_PLATFORM=offscreen"},
                      "needs X11, not \"offscreen\""}),
    CaseName<NoDisplayTest::ParamType>);

// Too few file descriptors to start: one line and exit code 1, where the toolkit aborted, trapped
// or hung. A low soft limit alone is raised, and the program runs.
struct DescriptorCase {
  const char* name;
  rlim_t soft;
  rlim_t hard;  // 0: the hard limit as it is
  bool starts;
};

class DescriptorLimitTest : public ProgramTest,
                            public ::testing::WithParamInterface<DescriptorCase> {};

TEST_P(DescriptorLimitTest, StartsOrSaysWhyNot) {
  const DescriptorCase& c = GetParam();
  for (const QStringList& arguments : {QStringList{QStringLiteral("/S")}, QStringList{}}) {
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    limit = {c.soft, c.hard != 0 ? c.hard : limit.rlim_max};
    auto program = Start(arguments, QStringLiteral("offscreen"),
                         [limit] { ::setrlimit(RLIMIT_NOFILE, &limit); });
    if (c.starts) {
      WaitUntilRunning(*program);
      EXPECT_EQ(EndWith(*program, SIGTERM), 0);
      continue;
    }
    ASSERT_TRUE(program->waitForFinished(10000));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 1);
    const QByteArray errors = program->readAllStandardError();
    EXPECT_EQ(errors.count('\n'), 1) << errors.toStdString();
    EXPECT_TRUE(errors.startsWith("vantrel: too few file descriptors: ")) << errors.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DescriptorLimitTest,
                         ::testing::Values(DescriptorCase{"8", 8, 8, false},
                                           DescriptorCase{"11", 11, 11, false},
                                           DescriptorCase{"14", 14, 14, false},
                                           DescriptorCase{"soft 8 alone", 8, 0, true}),
                         CaseName<DescriptorLimitTest::ParamType>);

TEST_F(ProgramTest, TerminationSignalsEndWithExitCodeZero) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    for (const QStringList& arguments : {QStringList{}, QStringList{QStringLiteral("/s")}}) {
      auto program = Start(arguments);
      WaitUntilRunning(*program);
      EXPECT_EQ(EndWith(*program, signal), 0) << "signal " << signal;
    }
  }
}

// A signal that comes before the handling is in place, held by the kernel until then (the
// launcher started the program with it blocked and pending): it still ends the program cleanly.
TEST_F(ProgramTest, SignalBeforeTheHandlingEndsWithExitCodeZero) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    for (const QStringList& arguments : {QStringList{}, QStringList{QStringLiteral("/S")}}) {
      auto program = Start(arguments, QStringLiteral("offscreen"), [signal] {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal);
        ::sigprocmask(SIG_BLOCK, &set, nullptr);
        ::raise(signal);
      });
      ASSERT_TRUE(program->waitForFinished(10000)) << "signal " << signal;
      EXPECT_EQ(program->exitStatus(), QProcess::NormalExit) << "signal " << signal;
      EXPECT_EQ(program->exitCode(), 0) << "signal " << signal;
    }
  }
}

// Wayland's own platform could neither keep the saver above the other windows nor say where the
// pointer stands: the program refuses it in one line instead of showing a saver that misbehaves.
TEST_F(ProgramTest, NativeWaylandIsRefusedWithOneLine) {
  for (const QString& platform : {QStringLiteral("wayland"), QStringLiteral("wayland;xcb")}) {
    for (const QStringList& arguments : {QStringList{QStringLiteral("/S")}, QStringList{}}) {
      const auto process = Start(arguments, platform);
      ASSERT_TRUE(process->waitForFinished(10000));
      EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(process->exitCode(), 1);
      const QByteArray error = process->readAllStandardError();
      EXPECT_EQ(error.count('\n'), 1) << error.toStdString();
      EXPECT_TRUE(error.contains("QT_QPA_PLATFORM=xcb")) << error.toStdString();
    }
  }
}

}  // namespace
