// The commands of the README's section on starting the saver when the computer is idle, read from
// the README and run as they stand there, each in a home of its own, with what each does checked:
// the autostart entry turned on under a session that starts it and off again, GNOME's and
// Plasma's settings for their blanking and lock, the X server's saver times, and the watcher
// started from sway's configuration and from ~/.xsessionrc.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <utility>

#include "tests/e2e/WaylandSessions.h"
#include "tests/e2e/XServer.h"
#include "tests/support/PrivateBus.h"

namespace {

QString Readme() {
  QFile file(QStringLiteral(LUMARIND_SOURCE_DIR "/README.md"));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The README's section on starting the saver when the computer is idle, up to the next heading of
// its level, without its fenced blocks when asked.
QString IdleSection(bool withBlocks = true) {
  const QString heading = QStringLiteral("#### Starting it when the computer is idle\n");
  const QString text = Readme();
  const qsizetype start = text.indexOf(heading);
  if (start < 0) return {};
  static const QRegularExpression next(QStringLiteral("\n#{1,4} "));
  const qsizetype end = text.indexOf(next, start + heading.size());
  QString section = text.mid(start, end < 0 ? -1 : end - start);
  if (!withBlocks) {
    static const QRegularExpression blocks(QStringLiteral("```[^`]*```"));
    section.remove(blocks);
  }
  return section;
}

// The lines of the first shell block after the line that begins so.
QStringList ShellBlock(const QString& after) {
  const QString section = IdleSection();
  const qsizetype at = section.indexOf(QLatin1Char('\n') + after);
  if (at < 0) return {};
  const QString open = QStringLiteral("```sh\n");
  const qsizetype start = section.indexOf(open, at);
  const qsizetype end = section.indexOf(QStringLiteral("\n```"), start + open.size());
  if (start < 0 || end < 0) return {};
  return section.mid(start + open.size(), end - start - open.size()).split(QLatin1Char('\n'));
}

// The inline code of the section, outside its blocks, that begins with the words.
QStringList Commands(const QString& words) {
  // A span may go on over the end of a line, which stands for a blank.
  static const QRegularExpression code(QStringLiteral("`([^`]+)`"));
  QStringList commands;
  for (const QRegularExpressionMatch& match : code.globalMatch(IdleSection(false))) {
    const QString command = match.captured(1).simplified();
    if (command.startsWith(words) && !commands.contains(command)) commands << command;
  }
  return commands;
}

// The programs built, found first on the search path, as installed ones are.
QString SearchPath() {
  return QFileInfo(QStringLiteral(VANTREL_BINARY)).path() + QLatin1Char(':') +
         qEnvironmentVariable("PATH");
}

// The idle watcher's processes with the variable, NAME=value, in their environment.
QList<qint64> Watchers(const QByteArray& variable) {
  QList<qint64> watchers;
  const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
  for (const QString& entry : entries) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    if (!number) continue;
    if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget().section('/', -1) !=
        u"vantrel-idle") {
      continue;
    }
    QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
    if (environment.open(QIODevice::ReadOnly) &&
        environment.readAll().split('\0').contains(variable)) {
      watchers << pid;
    }
  }
  return watchers;
}

qint64 Parent(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray line = stat.readAll();
  return line.mid(line.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
}

// A command line run by sh in the environment; its exit code and its output.
std::pair<int, QByteArray> RunShell(const QString& line, const QProcessEnvironment& environment) {
  QProcess shell;
  shell.setProcessEnvironment(environment);
  shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), line});
  if (!shell.waitForFinished(10000)) {
    shell.kill();
    shell.waitForFinished();
    return {-1, {}};
  }
  return {shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1,
          shell.readAllStandardOutput() + shell.readAllStandardError()};
}

// A home of its own, as a fresh account has: its XDG_CONFIG_HOME is ~/.config.
QProcessEnvironment FreshAccount(const QString& home) {
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("PATH"), SearchPath());
  environment.insert(QStringLiteral("HOME"), home);
  return environment;
}

// On GNOME: the autostart entry copied as the README says is started by gnome-session, which
// starts the user's autostart entries; the copy removed, it is gone. The blank delay takes.
TEST(IdleRoutesTest, GnomeStartsTheAutostartEntryAndTakesTheBlankDelay) {
  const QStringList block = ShellBlock(QStringLiteral("**Turning it on and off.**"));
  ASSERT_EQ(block.size(), 3) << block.join('\n').toStdString();
  const QStringList blankDelay = Commands(QStringLiteral("gsettings set "));
  ASSERT_FALSE(blankDelay.isEmpty()) << "no gsettings line";
  Gnome gnome;
  if (!gnome.Unavailable().isEmpty()) GTEST_SKIP() << gnome.Unavailable().toStdString();
  ASSERT_TRUE(gnome.Running()) << gnome.Log().toStdString();

  // The package's entry, from where this home's installation keeps it.
  const QString prefix = gnome.Home() + QStringLiteral("/usr");
  ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/share/lumarind/autostart")));
  ASSERT_TRUE(
      QFile::copy(QStringLiteral(LUMARIND_SOURCE_DIR "/packaging/vantrel-idle.desktop"),
                  prefix + QStringLiteral("/share/lumarind/autostart/vantrel-idle.desktop")));
  const QString entry = gnome.Home() + QStringLiteral("/.config/autostart/vantrel-idle.desktop");
  const auto run = [&](QString line) {
    line.replace(QStringLiteral("/usr/share/"), prefix + QStringLiteral("/share/"));
    return gnome.Run({QStringLiteral("sh"), QStringLiteral("-c"), line});
  };
  for (const QString& line : block) {
    if (!line.contains(QStringLiteral("# off"))) {
      ASSERT_EQ(run(line), 0) << line.toStdString();
    }
  }
  ASSERT_TRUE(QFileInfo::exists(entry));

  QProcessEnvironment session;
  session.insert(QStringLiteral("PATH"), SearchPath());
  session.insert(QStringLiteral("XDG_CONFIG_HOME"), gnome.Home() + QStringLiteral("/.config"));
  ASSERT_TRUE(gnome.StartSessionManager(session));
  QList<qint64> watchers;
  ASSERT_TRUE(gnome.WaitFor([&] {
    watchers = Watchers("HOME=" + QFile::encodeName(gnome.Home()));
    return !watchers.isEmpty();
  })) << "gnome-session started no watcher";
  ASSERT_EQ(watchers.size(), 1);
  EXPECT_EQ(Parent(watchers.first()), gnome.SessionManagerPid());
  // It watches this session: it serves the inhibit service on the shell's bus.
  EXPECT_TRUE(
      gnome.WaitFor([&] { return gnome.Owned(QStringLiteral("org.freedesktop.ScreenSaver")); }));

  for (const QString& line : block) {
    if (line.contains(QStringLiteral("# off"))) {
      EXPECT_EQ(run(line), 0) << line.toStdString();
    }
  }
  EXPECT_FALSE(QFileInfo::exists(entry));

  // gsettings set SCHEMA KEY VALUE, read back through the session's settings service.
  for (const QString& line : blankDelay) {
    EXPECT_EQ(gnome.Run({QStringLiteral("sh"), QStringLiteral("-c"), line}), 0)
        << line.toStdString();
    const QStringList words = line.split(QLatin1Char(' '));
    ASSERT_EQ(words.size(), 5) << line.toStdString();
    EXPECT_EQ(gnome.Run({QStringLiteral("sh"), QStringLiteral("-c"),
                         QStringLiteral("gsettings get %1 %2 | grep -qw %3")
                             .arg(words.at(2), words.at(3), words.at(4))}),
              0)
        << line.toStdString();
  }
}

// kwriteconfig5 writes Plasma's lock timeout into ~/.config/kscreenlockerrc, where KDE's
// configuration reader finds it.
TEST(IdleRoutesTest, KwriteconfigSetsPlasmasLockTimeout) {
  const QStringList lines = Commands(QStringLiteral("kwriteconfig5 "));
  ASSERT_FALSE(lines.isEmpty()) << "no kwriteconfig5 line";
  QTemporaryDir home;
  const QProcessEnvironment environment = FreshAccount(home.path());
  for (const QString& line : lines) {
    const auto [written, output] = RunShell(line, environment);
    ASSERT_EQ(written, 0) << line.toStdString() << ": " << output.toStdString();
    // kwriteconfig5 --file FILE --group GROUP --key KEY VALUE
    QStringList words = line.split(QLatin1Char(' '));
    ASSERT_EQ(words.size(), 8) << line.toStdString();
    EXPECT_TRUE(QFileInfo::exists(home.path() + QStringLiteral("/.config/") + words.at(2)));
    const QString value = words.takeLast();
    words.first() = QStringLiteral("kreadconfig5");
    const auto [read, stored] = RunShell(words.join(QLatin1Char(' ')), environment);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(stored.trimmed(), value.toUtf8()) << line.toStdString();
  }
}

// What `xset q` shows after each xset command the section gives; nothing for those it names only
// as a kind of command.
struct XsetEffect {
  const char* command;
  const char* shown;
};
const XsetEffect kXsetEffects[] = {
    {"xset s 900", "timeout:  900"},
    {"xset s off", "timeout:  0"},
    {"xset s 600", "timeout:  600"},
    {"xset s 600 600", "timeout:  600    cycle:  600"},
    {"xset q", "Screen Saver:"},
    {"xset dpms 900 900 900", "Standby: 900    Suspend: 900    Off: 900"},
    {"xset s", nullptr},
    {"xset dpms", nullptr},
    // What the tests of xss-lock's line run to tell the server the session is idle.
    {"xset s activate", nullptr},
};

// Runs each of the section's xset commands that begin so on an X server, and checks what `xset q`
// shows after it; the server is skipped when it lacks the extension, with why.
void ExpectXsetEffects(const QString& words, const char* extensionMissing) {
  const QStringList lines = Commands(words);
  ASSERT_FALSE(lines.isEmpty()) << "no line begins with " << words.toStdString();
  XServer x;
  QTemporaryDir home;
  QProcessEnvironment environment = FreshAccount(home.path());
  environment.insert(QStringLiteral("DISPLAY"), x.DisplayName());
  const auto [queried, before] = RunShell(QStringLiteral("xset q"), environment);
  ASSERT_EQ(queried, 0) << before.toStdString();
  if (before.contains(extensionMissing)) GTEST_SKIP() << "Xvfb: " << extensionMissing;
  for (const QString& line : lines) {
    const XsetEffect* effect = nullptr;
    for (const XsetEffect& known : kXsetEffects) {
      if (line == QLatin1String(known.command)) effect = &known;
    }
    ASSERT_NE(effect, nullptr) << "what does \"" << line.toStdString() << "\" do?";
    if (effect->shown == nullptr) continue;
    const auto [status, output] = RunShell(line, environment);
    EXPECT_EQ(status, 0) << line.toStdString() << ": " << output.toStdString();
    const auto [read, state] = RunShell(QStringLiteral("xset q"), environment);
    EXPECT_TRUE(state.contains(effect->shown)) << line.toStdString() << ":\n"
                                               << state.toStdString();
  }
}

TEST(IdleRoutesTest, XsetSetsTheServersSaverTimes) {
  ExpectXsetEffects(QStringLiteral("xset s"), "no Screen Saver");
  ExpectXsetEffects(QStringLiteral("xset q"), "no Screen Saver");
}

// Neither Xvfb nor Xorg's dummy driver has the DPMS extension; a server that has it runs these.
TEST(IdleRoutesTest, XsetSetsTheServersPowerTimes) {
  ExpectXsetEffects(QStringLiteral("xset dpms"), "Server does not have the DPMS Extension");
}

// sway runs the configuration's exec line, which starts a watcher of that session.
TEST(IdleRoutesTest, SwayStartsTheWatcherFromItsConfiguration) {
  const QStringList lines = Commands(QStringLiteral("exec vantrel --idle "));
  ASSERT_EQ(lines.size(), 1) << "no exec line for sway's configuration";
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", SearchPath().toLocal8Bit());
  Sway sway(QSize(1024, 768), lines.first().toUtf8());
  qputenv("PATH", path);
  if (!sway.Unavailable().isEmpty()) GTEST_SKIP() << sway.Unavailable().toStdString();
  ASSERT_TRUE(sway.Running()) << sway.Log().toStdString();
  const QByteArray runtime =
      "XDG_RUNTIME_DIR=" + QFile::encodeName(QFileInfo(sway.WaylandDisplay()).path());
  EXPECT_TRUE(sway.WaitFor([&] { return Watchers(runtime).size() == 1; }))
      << sway.Log().toStdString();
}

// The ~/.xsessionrc line, sourced by the X session's start-up as Debian's Xsession does, leaves a
// watcher running once the start-up has ended.
TEST(IdleRoutesTest, XsessionrcStartsTheWatcher) {
  const QStringList lines = Commands(QStringLiteral("vantrel --idle 10 &"));
  ASSERT_EQ(lines.size(), 1) << "no line for ~/.xsessionrc";
  XServer x;
  PrivateBus bus;
  QTemporaryDir home;
  QFile xsessionrc(home.path() + QStringLiteral("/.xsessionrc"));
  ASSERT_TRUE(xsessionrc.open(QIODevice::WriteOnly));
  xsessionrc.write(lines.first().toUtf8() + '\n');
  xsessionrc.close();
  QProcessEnvironment environment = FreshAccount(home.path());
  environment.insert(QStringLiteral("DISPLAY"), x.DisplayName());
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
  const auto [status, output] = RunShell(QStringLiteral(". ~/.xsessionrc"), environment);
  ASSERT_EQ(status, 0) << output.toStdString();
  const QByteArray marker = "HOME=" + QFile::encodeName(home.path());
  QList<qint64> watchers;
  ASSERT_TRUE(x.WaitFor([&] {
    watchers = Watchers(marker);
    return !watchers.isEmpty();
  }));
  EXPECT_EQ(watchers.size(), 1);
  for (const qint64 watcher : watchers) ::kill(pid_t(watcher), SIGTERM);
  EXPECT_TRUE(x.WaitFor([&] { return Watchers(marker).isEmpty(); }));
}

}  // namespace
