// The program as a screen-saver daemon's hack: drawing into a window it is handed, the daemon's own
// way of running it, and the errors of that mode.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "tests/e2e/ChildOfTest.h"
#include "tests/e2e/XServer.h"
#include "tests/support/Fixtures.h"

namespace {

// The saver is drawn in the area: a clock in its middle third and the message in its bottom band.
bool SaverDrawnIn(XServer& server, const QRect& area) {
  const QImage middle = server.Screenshot(
      QRect(area.x(), area.y() + area.height() / 3, area.width(), area.height() / 3));
  const QImage band = server.Screenshot(QRect(area.x(), area.bottom() - 41, area.width(), 42));
  return CountPixels(middle, kClockBlue) > 300 && CountPixels(band, kMessageCyan) > 20;
}

class HackModeTest : public IsolatedTest {
 protected:
  XServer Server{QSize(1024, 768)};
};

TEST_F(HackModeTest, DrawsIntoTheWindowIgnoresInputAndEndsOnSigterm) {
  const QRect area(100, 50, 640, 480);
  const unsigned long window = Server.CreateWindow(area);
  const QString id = QStringLiteral("0x%1").arg(window, 0, 16);
  ProgramProcess first(Server, ConfigDir(), RuntimeDir(), {QStringLiteral("--window-id"), id});
  // A daemon runs one copy per monitor: no single-instance rule here.
  ProgramProcess second(Server, ConfigDir(), RuntimeDir(),
                        {QStringLiteral("-window-id"), QString::number(window)});
  ASSERT_TRUE(Server.WaitFor([&] { return SaverDrawnIn(Server, area); }))
      << first.ErrorOutput().toStdString();
  EXPECT_FALSE(
      Server.MappedWindowTitles().contains(QStringLiteral("Lumarind Screensaver - Configuration")));
  const QImage screen = Server.Screenshot();
  for (const QRgb color : {kClockBlue, kMessageCyan}) {
    EXPECT_EQ(CountPixels(screen, color), CountPixels(screen, area, color))
        << "nothing outside the window";
  }

  Server.MovePointer(QPoint(300, 300));
  Server.MovePointer(QPoint(600, 400));
  Server.TapKey("a");
  const QRect clock(area.x(), area.y() + area.height() / 3, area.width(), area.height() / 3);
  EXPECT_TRUE(Server.HoldsWhileItChanges(clock, [&] {
    return first.Running() && second.Running() &&
           CountPixels(Server.Screenshot(clock), kClockBlue) > 300;
  })) << "input belongs to the daemon";
  EXPECT_FALSE(Server.PointerBlank()) << "the pointer is the daemon's";

  // A daemon expects its hacks to end by the signal it sent, after their clean-up.
  first.Signal(SIGTERM);
  second.Signal(SIGTERM);
  EXPECT_EQ(first.WaitForEndingSignal(), SIGTERM) << first.ErrorOutput().toStdString();
  EXPECT_EQ(second.WaitForEndingSignal(), SIGTERM);
}

TEST_F(HackModeTest, EndsByEachTerminationSignal) {
  const QRect area(0, 0, 320, 240);
  const unsigned long window = Server.CreateWindow(area);
  for (const int signal : {SIGINT, SIGHUP}) {
    ProgramProcess program(Server, ConfigDir(), RuntimeDir(),
                           {QStringLiteral("--window-id"), QString::number(window)});
    ASSERT_TRUE(Server.WaitFor([&] { return SaverDrawnIn(Server, area); }));
    program.Signal(signal);
    EXPECT_EQ(program.WaitForEndingSignal(), signal);
  }
}

// The daemon destroys its window when it is done, and a preview's window goes when the preview
// closes: the program must not live on, idle, drawing nowhere.
struct GoneCase {
  const char* name;
  bool root;  // --root with XSCREENSAVER_WINDOW, else --window-id
};

class WindowGoneTest : public HackModeTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(WindowGoneTest, EndsWithExitCodeZero) {
  const QRect area(100, 50, 320, 240);
  const unsigned long window = Server.CreateWindow(area);
  const QString id = QStringLiteral("0x%1").arg(window, 0, 16);
  QProcessEnvironment extra;
  if (GetParam().root) extra.insert(QStringLiteral("XSCREENSAVER_WINDOW"), id);
  ProgramProcess program(Server, ConfigDir(), RuntimeDir(),
                         GetParam().root ? QStringList{QStringLiteral("--root")}
                                         : QStringList{QStringLiteral("--window-id"), id},
                         extra);
  ASSERT_TRUE(Server.WaitFor([&] { return SaverDrawnIn(Server, area); }))
      << program.ErrorOutput().toStdString();
  Server.DestroyWindow(window);
  EXPECT_EQ(program.WaitForExit(5000), 0) << program.ErrorOutput().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modes, WindowGoneTest,
                         ::testing::Values(GoneCase{"window id", false}, GoneCase{"root", true}),
                         CaseName<WindowGoneTest::ParamType>);

struct BadCase {
  const char* name;
  QStringList arguments;
  const char* environment;  // XSCREENSAVER_WINDOW, or nullptr
  const char* message;
};

class HackErrorTest : public HackModeTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(HackErrorTest, OneLineOnStandardErrorExitCodeTwoNothingShown) {
  const BadCase& c = GetParam();
  QProcessEnvironment extra;
  if (c.environment != nullptr)
    extra.insert(QStringLiteral("XSCREENSAVER_WINDOW"), QString::fromLatin1(c.environment));
  const QStringList before = Server.MappedWindowTitles();
  ProgramProcess program(Server, ConfigDir(), RuntimeDir(), c.arguments, extra);
  EXPECT_EQ(program.WaitForExit(), 2);
  const QByteArray errors = program.ErrorOutput();
  EXPECT_EQ(errors.count('\n'), 1) << errors.toStdString();
  EXPECT_TRUE(errors.startsWith("vantrel: ")) << errors.toStdString();
  EXPECT_TRUE(errors.contains(c.message)) << errors.toStdString();
  EXPECT_LT(errors.size(), 100) << "what is echoed is cut";
  EXPECT_EQ(Server.MappedWindowTitles(), before);
}

const QByteArray kLongDaemonWindow = "0x" + QByteArray(5000, 'g');

INSTANTIATE_TEST_SUITE_P(
    Cases, HackErrorTest,
    ::testing::Values(
        BadCase{"not a number", {"--window-id", "window"}, nullptr, "not a window id: window"},
        BadCase{"bad hexadecimal", {"-window-id", "0xZZ"}, nullptr, "not a window id: 0xZZ"},
        BadCase{"no value", {"--window-id"}, nullptr, "--window-id needs a window id"},
        BadCase{"no such window", {"--window-id", "0x7fffff0"}, nullptr, "no window 0x7fffff0"},
        // Cut to 32 bits it would name the window 0x400003, which may well exist.
        BadCase{"wider than 32 bits",
                {"--window-id", "0x100400003"},
                nullptr,
                "not a window id: 0x100400003"},
        BadCase{"bad daemon window", {"--root"}, "0xno", "XSCREENSAVER_WINDOW is not a window id"},
        BadCase{"daemon window gone", {"-root"}, "12345", "no window 0x3039"},
        BadCase{"long daemon window",
                {"--root"},
                kLongDaemonWindow.constData(),
                "XSCREENSAVER_WINDOW is not a window id: 0xgggggggggggggggggggggggggggggg..."},
        BadCase{"long window id",
                {"--window-id", QString(5000, u'9')},
                nullptr,
                "not a window id: 99999999999999999999999999999999..."},
        BadCase{"window id of two lines",
                {"--window-id", "12\n34"},
                nullptr,
                "not a window id: 12?34\n"}),
    CaseName<HackErrorTest::ParamType>);

// The lines of the README's first shell block after the paragraph that begins with the text.
QStringList ReadmeBlock(const QString& paragraph) {
  QFile readme(QStringLiteral(LUMARIND_SOURCE_DIR "/README.md"));
  if (!readme.open(QIODevice::ReadOnly)) return {};
  const QStringList lines = QString::fromUtf8(readme.readAll()).split(u'\n');
  qsizetype begin = -1;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (begin < 0 && lines[i].startsWith(paragraph)) begin = i;
    if (begin >= 0 && lines[i] == u"```sh") {
      const qsizetype end = lines.indexOf(QStringLiteral("```"), i + 1);
      return end < 0 ? QStringList() : lines.mid(i + 1, end - i - 1);
    }
  }
  return {};
}

// The real daemon: xscreensaver refuses to run hacks as root, so it runs as nobody when the tests
// run as root. Its settings and its command line are the README's for a fresh account, with the
// program's path for its name.
class DaemonTest : public IsolatedTest {
 protected:
  void SetUp() override {
    IsolatedTest::SetUp();
    if (QStandardPaths::findExecutable(QStringLiteral("xscreensaver")).isEmpty()) {
      GTEST_SKIP() << "need xscreensaver, which is not installed";
    }
    Home = ConfigDir() + QStringLiteral("/home");
    QDir().mkpath(Home);
    // The daemon's user may not reach the build folder; a copy of the program here it can.
    Program = ConfigDir() + QStringLiteral("/vantrel");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_BINARY), Program));
    // The README's block: the file written by a here-document, then the daemon's command line.
    const QStringList block = ReadmeBlock(QStringLiteral("With **xscreensaver**"));
    const qsizetype begin = block.indexOf(QStringLiteral("cat >~/.xscreensaver <<'EOF'"));
    const qsizetype end = block.indexOf(QStringLiteral("EOF"));
    ASSERT_TRUE(begin >= 0 && end > begin && end + 1 < block.size())
        << "the README's lines for xscreensaver: " << block.join(u'\n').toStdString();
    QString file = block.mid(begin + 1, end - begin - 1).join(u'\n') + u'\n';
    file.replace(QStringLiteral(" vantrel "), u' ' + Program + u' ');
    Daemon = block[end + 1].split(u' ', Qt::SkipEmptyParts);
    ASSERT_TRUE(!Daemon.isEmpty() && Daemon.takeLast() == u"&")
        << "the daemon started in the background: " << block[end + 1].toStdString();
    QFile settings(Home + QStringLiteral("/.xscreensaver"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // The home is empty, as a fresh account's: the file is the one the README has such an account
    // make, then the test's own settings that keep the daemon from starting, locking or fading by
    // itself.
    settings.write(file.toUtf8() +
                   "timeout: 0:30:00\nlock: False\nsplash: False\nfade: False\nunfade: False\n");
    settings.close();
    if (::getuid() == 0) {
      for (const QString& path : {ConfigDir(), Home, RuntimeDir(), settings.fileName()}) {
        QProcess::execute(QStringLiteral("chown"), {QStringLiteral("nobody"), path});
      }
      QProcess::execute(QStringLiteral("chmod"),
                        {QStringLiteral("o+x"), QFileInfo(ConfigDir()).path()});
    }
  }

  // A command as the daemon's user, in the daemon's environment.
  QStringList AsDaemonUser(const QStringList& command) const {
    // The tests' own Qt runs offscreen; the program the daemon starts must use the X server.
    QStringList full{QStringLiteral("env"),
                     QStringLiteral("QT_QPA_PLATFORM=xcb"),
                     QStringLiteral("HOME=") + Home,
                     QStringLiteral("DISPLAY=") + Server.DisplayName(),
                     QStringLiteral("XDG_CONFIG_HOME=") + ConfigDir(),
                     QStringLiteral("XDG_RUNTIME_DIR=") + RuntimeDir()};
    full += command;
    if (::getuid() == 0)
      full =
          QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--")} + full;
    return full;
  }
  QString Runner() const {
    return ::getuid() == 0 ? QStringLiteral("runuser") : QStringLiteral("env");
  }
  int Command(const QString& verb) {
    QStringList arguments = AsDaemonUser({QStringLiteral("xscreensaver-command"), verb});
    if (::getuid() != 0) arguments.removeFirst();
    return QProcess::execute(Runner(), arguments);
  }

  // The program's processes on this test's display.
  int HacksRunning() const {
    int count = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
      QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
      QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
      if (!cmdline.open(QIODevice::ReadOnly) || !environ.open(QIODevice::ReadOnly)) continue;
      if (!cmdline.readAll().startsWith(Program.toUtf8())) continue;
      // The daemon names the screen too: ":1.0".
      const QByteArray display = "DISPLAY=" + Server.DisplayName().toLatin1();
      const QByteArray variables = environ.readAll();
      if (variables.contains(display + '\0') || variables.contains(display + '.')) ++count;
    }
    return count;
  }

  XServer Server{QSize(800, 600), true};
  QString Home;
  QString Program;
  QStringList Daemon;  // the daemon's command line
};

TEST_F(DaemonTest, DaemonRunsTheProgramAndStopsIt) {
  QProcess daemon;
  QStringList arguments = AsDaemonUser(Daemon);
  if (::getuid() != 0) arguments.removeFirst();
  EndWithTest(daemon);
  daemon.start(Runner(), arguments);
  ASSERT_TRUE(daemon.waitForStarted());
  // The daemon takes a moment before it answers commands.
  ASSERT_TRUE(Server.WaitFor([&] { return Command(QStringLiteral("-activate")) == 0; }));
  ASSERT_TRUE(Server.WaitFor([&] { return SaverDrawnIn(Server, QRect(0, 0, 800, 600)); }, 15000))
      << daemon.readAllStandardError().toStdString();
  EXPECT_EQ(HacksRunning(), 1);
  EXPECT_EQ(Command(QStringLiteral("-deactivate")), 0);
  EXPECT_TRUE(Server.WaitFor([&] { return HacksRunning() == 0; })) << "the program ended";
  Command(QStringLiteral("-exit"));
  daemon.waitForFinished(5000);
}

}  // namespace
