/*
 * Answers a request for information with a finished text that ends in a newline, so the caller
 * prints it as it is. The match is exact and looks at the first argument alone: "--help" after
 * "/S" has no effect here. RunProgram asks before it looks at any other mode, takes a lock or
 * probes the display.
 */
#include "Usage.h"

#include "platform/core/Paths.h"

std::optional<QString> InformationRequested(const QStringList& arguments) {
  // A start without arguments is ordinary and leads to the configuration dialog; first() must not
  // be called on an empty list.
  if (arguments.isEmpty()) return std::nullopt;
  if (arguments.first() == u"--help") return UsageText();
  if (arguments.first() == u"--version") return VersionText();
  return std::nullopt;
}

// The exit codes listed here are returned by RunProgram, RunAsHack, StartIdleWatcher and
// RunIdleWatcher, so a change to a code there needs one here.
QString UsageText() {
  // The adjacent pieces form one literal, and arg() fills its %1 with the settings path of this
  // run. A percent sign followed by a digit anywhere else in the text would be taken as a marker
  // too.
  return QStringLiteral(
             "Usage: vantrel [/S | --idle MINUTES | --root | --window-id ID | --help | --version]\n"
             "\n"
             "Lumarind, a clock screen saver with a scrolling message.\n"
             "\n"
             "  (no argument)       the configuration dialog; any other first argument opens it "
             "too\n"
             "  /S, /s              the saver, full screen, until a key, a mouse button or a\n"
             "                      mouse movement of more than 15 pixels\n"
             "  --idle MINUTES      stays in the background and starts the saver each time the\n"
             "                      session has been idle that long (a decimal number, such\n"
             "                      as 10 or 0.5); one watcher per session\n"
             "  --root, -root       the saver as an xscreensaver hack, drawn into the window\n"
             "                      $XSCREENSAVER_WINDOW names, else into the root window\n"
             "  --window-id ID, -window-id ID\n"
             "                      the saver drawn into the X window ID (decimal, or\n"
             "                      hexadecimal after 0x)\n"
             "  --help              this text\n"
             "  --version           the name and version\n"
             "\n"
             "Only the first argument counts. A second copy of the dialog or the saver ends at\n"
             "once; the drawing modes may run one copy per monitor.\n"
             "\n"
             "Settings: $XDG_CONFIG_HOME/halvex.INI, else ~/.config/halvex.INI; here %1\n"
             "\n"
             "Exit status:\n"
             "  0  a normal end, another copy already running, or SIGTERM, SIGINT or SIGHUP\n"
             "     (in the drawing modes these signals end the program by the signal itself)\n"
             "  1  no display can be opened, or too few file descriptors may be; with\n"
             "     --idle, the session tells no program when it is idle, or an xscreensaver\n"
             "     daemon runs\n"
             "  2  a bad window id, or no such window, in the drawing modes; a bad --idle time\n")
      .arg(WindowsDirectory() + QStringLiteral("/halvex.INI"));
}

// LUMARIND_VERSION has to be a quoted string literal, since the compiler joins it to its
// neighbours inside QStringLiteral.
QString VersionText() { return QStringLiteral("vantrel (Lumarind) " LUMARIND_VERSION "\n"); }
