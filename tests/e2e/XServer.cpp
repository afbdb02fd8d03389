/*
 * Gives a test an X display of its own, or a connection to one already served, and plays the user
 * and the other programs on it. Start forks the server, reads the display number it picked from a
 * pipe and opens one Xlib connection, which the later input, window and screenshot calls share.
 * Requests are mostly followed by XSync, so the server has handled them before the test goes on;
 * effects that depend on a window manager are polled with WaitFor instead. ProgramProcess runs the
 * tested binary against such a display and reports how it ended.
 */
#include "XServer.h"

#include "tests/e2e/ChildOfTest.h"
#include "tests/support/Fixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

// The X11 headers define macros (Status, Bool) that clash with Qt, so they come last.
#include <X11/XWDFile.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int CountPixels(const QImage& image, QRgb color) { return CountPixels(image, image.rect(), color); }

// The area must lie inside the image. The comparison includes the alpha byte, so against a
// Screenshot the color has to be opaque, as qRgb makes it.
int CountPixels(const QImage& image, const QRect& area, QRgb color) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    // QRect's right and bottom are inclusive, hence <= in both loops: a 10 pixel wide area at 0
    // runs from 0 to 9.
    for (int x = area.left(); x <= area.right(); ++x) count += image.pixel(x, y) == color;
  }
  return count;
}

namespace {

// Waits up to the time for the child to end, and reaps it; true when it has ended.
bool Reaped(pid_t pid, int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  do {
    // With WNOHANG, 0 means the child still runs. An error such as "no such child" is non-zero too
    // and counts as ended. The do loop looks at least once, even with a time of 0.
    if (::waitpid(pid, nullptr, WNOHANG) != 0) return true;
    QThread::msleep(10);
  } while (timer.elapsed() < milliseconds);
  return false;
}

// Returns null when no connection comes about. The error handler is one for the whole process, so
// it also covers other Xlib connections of the test.
Display* OpenDisplay(const QString& name) {
  // Windows come and go while the tests look at them: a request about one that has just gone fails
  // (BadWindow), which Xlib's own handler would answer by ending the test. The calls report it.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  return XOpenDisplay(name.toLatin1().constData());
}

}  // namespace

// Starts Xvfb with the given number of equally large screens at depth 24; 1280 by 800 becomes
// "1280x800x24". With -noreset the server keeps its state when its last client disconnects.
XServer::XServer(QSize size, bool openToAllUsers, int screens) : FSize(size) {
  const std::string screen =
      std::to_string(size.width()) + "x" + std::to_string(size.height()) + "x24";
  std::vector<std::string> command{"Xvfb", "-nolisten", "tcp", "-noreset"};
  for (int i = 0; i < screens; ++i)
    command.insert(command.end(), {"-screen", std::to_string(i), screen});
  // The server keeps its screen memory in a file there, which ScreenMemory reads.
  QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/lumarind-xvfb-XXXXXX"));
  if (folder.isValid()) {
    // Without this the folder would be deleted when the constructor returns, while the server
    // still writes there. The destructor removes it through FFolder. If no folder could be made,
    // FFolder stays empty and ScreenMemory gives a null image.
    folder.setAutoRemove(false);
    FFolder = folder.path();
    command.insert(command.end(), {"-fbdir", FFolder.toStdString()});
  }
  // Switches access control off, so that programs of other users can connect without a cookie.
  if (openToAllUsers) command.push_back("-ac");
  Start(command);
}

// Forks and executes the command, then blocks until the server names its display or ends. On a
// failure it returns before FName and FDisplay are set. The command is taken by value because two
// arguments are added and argv needs writable strings.
void XServer::Start(std::vector<std::string> command) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return;
  command.push_back("-displayfd");
  // The pipe is made without close-on-exec, so the write end keeps its number across execvp and
  // the server can be told it as text.
  command.push_back(std::to_string(pipeFds[1]));
  // Read before the fork, since getpid in the child would give the child's own id.
  const pid_t test = ::getpid();
  FPid = ::fork();
  if (FPid == 0) {
    EndWithParent(test);
    ::close(pipeFds[0]);
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 1);
    ::dup2(devnull, 2);
    // The pointers lead into the strings of command, which must not change from here on; execvp
    // wants a null pointer at the end.
    std::vector<char*> argv;
    for (std::string& part : command) argv.push_back(part.data());
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  // The server writes the display number it chose, once it accepts connections.
  char buffer[32] = {};
  ssize_t total = 0;
  // The number may arrive in pieces, so read up to the newline. This process has closed its own
  // write end, so a server that dies early gives an end of file here, not an endless wait. The
  // last byte of the buffer stays zero for atoi: "99" and a newline make the name ":99".
  while (total < ssize_t(sizeof buffer) - 1) {
    const ssize_t got = ::read(pipeFds[0], buffer + total, sizeof buffer - 1 - total);
    if (got <= 0) break;
    total += got;
    if (buffer[total - 1] == '\n') break;
  }
  ::close(pipeFds[0]);
  // A failed fork ends up here as well: FPid is then -1, nobody holds the write end, and the
  // destructor has no process to stop.
  if (total <= 0) return;
  FName = QStringLiteral(":%1").arg(std::atoi(buffer));
  FDisplay = OpenDisplay(FName);
}

// Two screens of one display, each with its own root window, as opposed to the two monitors
// sharing one root that TwoMonitors sets up.
std::unique_ptr<XServer> XServer::TwoScreens(QSize size) {
  return std::unique_ptr<XServer>(new XServer(size, false, 2));
}

// Runs Xorg with its dummy driver, gives the second output a mode and places it beside the first.
// A server object comes back from failures too, then without a connection, so the caller has to
// check it.
std::unique_ptr<XServer> XServer::TwoMonitors(QSize primary, QSize second, SecondMonitor where) {
  std::unique_ptr<XServer> server(new XServer(Unstarted{}));
  // Set before anything is written, so the destructor also clears up after an early return.
  server->FFolder = QDir::tempPath() + QStringLiteral("/lumarind-xorg-%1").arg(::getpid());
  QDir().mkpath(server->FFolder + QStringLiteral("/conf.d"));
  QFile config(server->FFolder + QStringLiteral("/dummy.conf"));
  if (!config.open(QIODevice::WriteOnly)) return server;
  config.write(
      "Section \"Device\"\n  Identifier \"dummy\"\n  Driver \"dummy\"\n  VideoRam 256000\n"
      "EndSection\n"
      "Section \"Monitor\"\n  Identifier \"monitor\"\n  HorizSync 5.0-1000.0\n"
      "  VertRefresh 5.0-200.0\nEndSection\n"
      "Section \"Screen\"\n  Identifier \"screen\"\n  Device \"dummy\"\n  Monitor \"monitor\"\n"
      "  DefaultDepth 24\n  SubSection \"Display\"\n    Depth 24\n    Virtual 4096 2048\n"
      "  EndSubSection\nEndSection\n");
  config.close();
  const std::string folder = server->FFolder.toStdString();
  server->Start({"Xorg", "-config", folder + "/dummy.conf", "-configdir", folder + "/conf.d",
                 "-logfile", folder + "/xorg.log", "-noreset", "-nolisten", "tcp"});
  // The xrandr calls below need a server that answers.
  if (!server->Running()) return server;

  const QString secondMode =
      QStringLiteral("lumarind%1x%2").arg(second.width()).arg(second.height());
  // The mode made from these has a 60 MHz clock and no blanking: the four horizontal timings are
  // all the width, the four vertical ones all the height.
  const QString w = QString::number(second.width());
  const QString h = QString::number(second.height());
  // Kept as a member so that ArrangeMonitors can apply it again later. Entry 3 of the first step
  // is the primary's mode, which ResizePrimaryMonitor replaces. No mode is created for the primary
  // here, so its size must be one the driver already offers.
  server->FMonitorLayout = {
      {QStringLiteral("--output"), QStringLiteral("DUMMY0"), QStringLiteral("--mode"),
       QStringLiteral("%1x%2").arg(primary.width()).arg(primary.height()),
       QStringLiteral("--primary")},
      {QStringLiteral("--output"), QStringLiteral("DUMMY1"), QStringLiteral("--mode"), secondMode,
       where == SecondMonitor::Right ? QStringLiteral("--right-of") : QStringLiteral("--left-of"),
       QStringLiteral("DUMMY0")}};
  // The driver shows a further monitor once its output has a mode.
  const bool arranged =
      server->Xrandr({QStringLiteral("--newmode"), secondMode, QStringLiteral("60"), w, w, w, w, h,
                      h, h, h}) &&
      server->Xrandr({QStringLiteral("--addmode"), QStringLiteral("DUMMY1"), secondMode}) &&
      server->ArrangeMonitors();
  if (!arranged) {
    // Dropping the connection marks the server as unusable for the caller; the null pointer keeps
    // the destructor from closing it a second time.
    XCloseDisplay(server->FDisplay);
    server->FDisplay = nullptr;
    return server;
  }
  XSync(server->FDisplay, False);
  // The monitors stand side by side, so widths add up and the larger height counts: 1920x1080 and
  // 1280x1024 give 3200x1080.
  server->FSize = QSize(primary.width() + second.width(), qMax(primary.height(), second.height()));
  return server;
}

// Connects to a display that something else serves. No process is started here; the size is taken
// on trust from the caller, and an empty xauthority leaves the environment as it is.
std::unique_ptr<XServer> XServer::Attach(const QString& display, QSize size,
                                         const QString& xauthority) {
  std::unique_ptr<XServer> server(new XServer(Unstarted{}));
  server->FName = display;
  server->FSize = size;
  // Xlib reads the authority file's name from the environment as it connects.
  const QByteArray before = qgetenv("XAUTHORITY");
  // qgetenv returns an empty array both for an unset variable and for an empty one, so this is
  // needed to restore the right one of the two.
  const bool had = qEnvironmentVariableIsSet("XAUTHORITY");
  if (!xauthority.isEmpty()) qputenv("XAUTHORITY", QFile::encodeName(xauthority));
  server->FDisplay = OpenDisplay(display);
  if (!xauthority.isEmpty()) {
    if (had) {
      qputenv("XAUTHORITY", before);
    } else {
      qunsetenv("XAUTHORITY");
    }
  }
  return server;
}

// Tells a server that really runs from a socket that merely listens. On sockets opened ahead of
// the server, as XDisplaySockets does, connect succeeds through the backlog before anyone serves
// them, so only a reply counts. The time limits the wait for that reply.
bool XServer::Answers(const QString& display, int milliseconds) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Drops the colon and a screen number: ":7.0" becomes "7.0", then "7", and the path ends in X7.
  const QByteArray path =
      "/tmp/.X11-unix/X" + display.mid(1).section(QLatin1Char('.'), 0, 0).toLatin1();
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
  // The connection set-up of the protocol, little-endian, version 11.0, without authorization: any
  // server answers it, if only to refuse it.
  const char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  pollfd readable{fd, POLLIN, 0};
  const bool answered =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      ::write(fd, setup, sizeof setup) == ssize_t(sizeof setup) &&
      ::poll(&readable, 1, milliseconds) == 1;
  ::close(fd);
  return answered;
}

// Runs the xrandr tool against this display and waits for it, by default at most 30 seconds. A
// tool that is not installed, a timeout and a non-zero exit code all give false.
bool XServer::Xrandr(const QStringList& arguments) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), DisplayName());
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral("xrandr"), arguments);
  return process.waitForFinished() && process.exitCode() == 0;
}

// Applies the stored steps in order, the primary first because the second monitor is placed
// relative to it, and stops at the first that fails. It can be repeated; with no stored layout it
// does nothing and returns true.
bool XServer::ArrangeMonitors() {
  for (const QStringList& step : FMonitorLayout) {
    if (!Xrandr(step)) return false;
  }
  XSync(FDisplay, False);
  return true;
}

// Works only on a server whose two-step layout TwoMonitors has stored. The new mode has to be
// created and added to the output before a layout step can name it.
bool XServer::ResizePrimaryMonitor(QSize size) {
  const QString w = QString::number(size.width());
  const QString h = QString::number(size.height());
  const QString mode = QStringLiteral("lumarind%1x%2").arg(w, h);
  if (FMonitorLayout.size() != 2 ||
      !Xrandr({QStringLiteral("--newmode"), mode, QStringLiteral("60"), w, w, w, w, h, h, h, h}) ||
      !Xrandr({QStringLiteral("--addmode"), QStringLiteral("DUMMY0"), mode})) {
    return false;
  }
  // Replaces the value after --mode in the primary's step, so later calls of ArrangeMonitors keep
  // the new size too.
  FMonitorLayout[0][3] = mode;
  // A window manager that arranges the monitors its own way on every change may have changed
  // them again under the request.
  return WaitFor([&] { return ArrangeMonitors(); }, 5000);
}

// The connection is closed first, then the server is stopped, and its folder goes last because the
// running server keeps files there.
XServer::~XServer() {
  if (FDisplay != nullptr) XCloseDisplay(FDisplay);
  if (FPid > 0) {
    // A server now and then lets a termination signal pass unheeded: ask once more, then end it
    // for good, so that no test waits on it for ever.
    for (const int signal : {SIGTERM, SIGTERM, SIGKILL}) {
      ::kill(FPid, signal);
      // Each signal gets 2 seconds, so this takes about 6 at most. A server still stopped by
      // Suspend does not act on SIGTERM; SIGKILL ends it after about 4 seconds.
      if (Reaped(FPid, 2000)) break;
    }
  }
  if (!FFolder.isEmpty()) QDir(FFolder).removeRecursively();
}

// Moves to a place on screen 0. The last argument of the XTest calls is a delay in milliseconds,
// and CurrentTime is 0, so the event happens at once.
void XServer::MovePointer(QPoint to) {
  XTestFakeMotionEvent(FDisplay, 0, to.x(), to.y(), CurrentTime);
  XSync(FDisplay, False);
}

namespace {

// Where the pointer is, asked from that root window: the root it is on, and the place on it.
std::pair<Window, QPoint> QueryPointer(Display* display, Window from) {
  Window root = 0;
  Window child = 0;
  int rootX = 0;
  int rootY = 0;
  int x = 0;
  int y = 0;
  unsigned mask = 0;
  // The return value is not needed: it is False when the pointer is on another screen, but the
  // root and the place on that root are filled in even then.
  XQueryPointer(display, from, &root, &child, &rootX, &rootY, &x, &y, &mask);
  return {root, QPoint(rootX, rootY)};
}

}  // namespace

// Returns whether the pointer really arrived, which fails when the place lies outside the screen
// or something moves the pointer away again.
bool XServer::MovePointerToScreen(int screen, QPoint to) {
  if (screen >= ScreenCount(FDisplay)) return false;
  const Window target = RootWindow(FDisplay, screen);
  // With no source window the move is unconditional, and the place counts from the target root's
  // corner. That is how it can cross to another screen.
  XWarpPointer(FDisplay, None, target, 0, 0, 0, 0, to.x(), to.y());
  XSync(FDisplay, False);
  return QueryPointer(FDisplay, target) == std::make_pair(target, to);
}

// The root is dropped, so with several screens the same point may mean a place on any of them.
QPoint XServer::Pointer() { return QueryPointer(FDisplay, DefaultRootWindow(FDisplay)).second; }

// Walks from the root down through the child under the pointer and returns the first _NET_WM_NAME
// on the way. An outer window with a title therefore hides the titles inside it; the result is
// empty when no window on the path has one.
QString XServer::TitleUnderPointer() {
  const Atom netName = XInternAtom(FDisplay, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(FDisplay, "UTF8_STRING", False);
  Window window = DefaultRootWindow(FDisplay);
  while (window != 0) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length is counted in 32-bit units, so up to 4096 bytes of the title are read.
    if (XGetWindowProperty(FDisplay, window, netName, 0, 1024, False, utf8, &type, &format, &items,
                           &after, &data) == Success &&
        data != nullptr) {
      const QString title = QString::fromUtf8(reinterpret_cast<char*>(data), int(items));
      XFree(data);
      return title;
    }
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned mask = 0;
    if (!XQueryPointer(FDisplay, window, &root, &child, &rootX, &rootY, &x, &y, &mask)) break;
    // The child is 0 once no deeper window lies under the pointer, which ends the walk.
    window = child;
  }
  return QString();
}

// Freezes the server as it stands. Until Resume, a call that waits for its reply, such as XSync in
// most methods here, blocks the test; ScreenMemory reads a file and still works.
void XServer::Suspend() {
  // The guard matters beyond servers that were not started here: kill takes 0 and -1 as whole
  // groups of processes.
  if (FPid > 0) ::kill(FPid, SIGSTOP);
}

void XServer::Resume() {
  if (FPid > 0) ::kill(FPid, SIGCONT);
}

// The button stays down until ReleaseButton, so a drag is a press, pointer moves and a release.
void XServer::PressButton(int button) {
  XTestFakeButtonEvent(FDisplay, unsigned(button), True, CurrentTime);
  XSync(FDisplay, False);
}

void XServer::ReleaseButton(int button) {
  XTestFakeButtonEvent(FDisplay, unsigned(button), False, CurrentTime);
  XSync(FDisplay, False);
}

// Takes an X keysym name such as "Return" and presses the key that carries it. Modifiers are not
// added: "A" presses the same key as "a", so Shift has to be held separately.
void XServer::PressKey(const char* keysym) {
  XTestFakeKeyEvent(FDisplay, XKeysymToKeycode(FDisplay, XStringToKeysym(keysym)), True,
                    CurrentTime);
  XSync(FDisplay, False);
}

void XServer::ReleaseKey(const char* keysym) {
  XTestFakeKeyEvent(FDisplay, XKeysymToKeycode(FDisplay, XStringToKeysym(keysym)), False,
                    CurrentTime);
  XSync(FDisplay, False);
}

void XServer::TapKey(const char* keysym) {
  PressKey(keysym);
  ReleaseKey(keysym);
}

// Creates the small window in the top left corner on first use and keeps it for later calls. False
// means that it did not become viewable in time.
bool XServer::ThiefShown() {
  if (FThief == 0) {
    FThief = XCreateSimpleWindow(FDisplay, DefaultRootWindow(FDisplay), 0, 0, 10, 10, 0, 0, 0);
    XMapRaised(FDisplay, FThief);
    XSync(FDisplay, False);
  }
  // Only a shown window can take the focus.
  return WaitUntilViewable(FThief);
}

void XServer::StealFocus() {
  if (!ThiefShown()) return;
  XSetInputFocus(FDisplay, FThief, RevertToParent, CurrentTime);
  XSync(FDisplay, False);
}

// Takes the focus away and hands it straight back. With a point, the focus goes to the topmost
// shown top-level window there, otherwise to the thief window; when there is neither, nothing
// happens.
void XServer::FlickerFocus(std::optional<QPoint> to) {
  Window away = 0;
  if (to) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(FDisplay, DefaultRootWindow(FDisplay), &root, &parent, &children, &count))
      return;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a;
      if (XGetWindowAttributes(FDisplay, children[i], &a) && a.map_state == IsViewable &&
          QRect(a.x, a.y, a.width, a.height).contains(*to)) {
        away = children[i];  // bottom to top: the last one found is the topmost
      }
    }
    if (children != nullptr) XFree(children);
  } else if (ThiefShown()) {
    away = FThief;
  }
  if (away == 0) return;
  Window had = 0;
  int revert = 0;
  // Remembers the revert mode along with the window, so both are put back. The two focus changes
  // follow each other without a wait between them, which keeps the loss as short as possible.
  XGetInputFocus(FDisplay, &had, &revert);
  XSetInputFocus(FDisplay, away, RevertToParent, CurrentTime);
  XSetInputFocus(FDisplay, had, revert, CurrentTime);
  XSync(FDisplay, False);
}

void XServer::SetWorkArea(const QRect& area) {
  // For format 32 Xlib expects an array of long, even where long has 64 bits; an array of int
  // would be misread.
  const long value[4] = {area.x(), area.y(), area.width(), area.height()};
  XChangeProperty(FDisplay, DefaultRootWindow(FDisplay),
                  XInternAtom(FDisplay, "_NET_WORKAREA", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(value), 4);
  XSync(FDisplay, False);
}

// Shows a panel window. Its type, strut and size hints are set before it is mapped, because a
// window manager reads them when it takes the window on.
void XServer::CreateDock(const QRect& geometry, QRgb color) {
  // The mask drops the alpha byte, as a pixel of a 24-bit screen has none.
  const Window dock = XCreateSimpleWindow(FDisplay, DefaultRootWindow(FDisplay), geometry.x(),
                                          geometry.y(), unsigned(geometry.width()),
                                          unsigned(geometry.height()), 0, 0, color & 0xFFFFFF);
  const Atom type = XInternAtom(FDisplay, "_NET_WM_WINDOW_TYPE", False);
  const Atom dockType = XInternAtom(FDisplay, "_NET_WM_WINDOW_TYPE_DOCK", False);
  XChangeProperty(FDisplay, dock, type, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dockType), 1);
  // A panel along the top edge reserves its height there.
  const long strut[12] = {
      0, 0, geometry.bottom() + 1, 0, 0, 0, 0, 0, geometry.left(), geometry.right(), 0, 0};
  XChangeProperty(FDisplay, dock, XInternAtom(FDisplay, "_NET_WM_STRUT_PARTIAL", False),
                  XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(strut),
                  12);
  // The older form of the same reservation, made of the first four values: left, right, top,
  // bottom. A panel at 0,0 of 1280 by 30 has bottom 29, so 30 is reserved at the top, from x 0 to
  // 1279 in the partial strut.
  XChangeProperty(FDisplay, dock, XInternAtom(FDisplay, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 4);
  XSizeHints hints{};
  // Marks place and size as chosen by the user, which asks a window manager to keep them rather
  // than place the window itself.
  hints.flags = USPosition | USSize;
  hints.x = geometry.x();
  hints.y = geometry.y();
  hints.width = geometry.width();
  hints.height = geometry.height();
  XSetWMNormalHints(FDisplay, dock, &hints);
  XMapWindow(FDisplay, dock);
  XSync(FDisplay, False);
  WaitUntilViewable(dock);
}

// Viewable means that the window and all its ancestors are mapped, so inside a window manager's
// frame the frame must be shown too. A window that has gone fails the request and ends in false
// after the wait.
bool XServer::WaitUntilViewable(unsigned long window) {
  return WaitFor([&] {
    XWindowAttributes attributes;
    return XGetWindowAttributes(FDisplay, window, &attributes) &&
           attributes.map_state == IsViewable;
  });
}

// Checks that a window asked for really appears. While a window manager is taking over, a request
// can go unanswered, so it is made anew up to 40 times with 250 ms each, about 10 seconds in all.
bool XServer::MapsAWindow() {
  const Window probe =
      XCreateSimpleWindow(FDisplay, DefaultRootWindow(FDisplay), 0, 0, 8, 8, 0, 0, 0);
  bool shown = false;
  for (int attempt = 0; attempt < 40 && !shown; ++attempt) {
    XMapWindow(FDisplay, probe);
    XSync(FDisplay, False);
    shown = WaitFor(
        [&] {
          XWindowAttributes attributes;
          return XGetWindowAttributes(FDisplay, probe, &attributes) &&
                 attributes.map_state == IsViewable;
        },
        250);
  }
  XDestroyWindow(FDisplay, probe);
  XSync(FDisplay, False);
  return shown;
}

// Returns the window by which a running window manager announces itself, or 0. Both the root and
// that window must name it: if the root says 0x400001, window 0x400001 must say 0x400001 as well.
unsigned long XServer::SupportingWmCheck() {
  const Atom check = XInternAtom(FDisplay, "_NET_SUPPORTING_WM_CHECK", False);
  const auto read = [&](Window window) -> Window {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window named = 0;
    if (XGetWindowProperty(FDisplay, window, check, 0, 1, False, XA_WINDOW, &type, &format, &items,
                           &after, &data) == Success &&
        data != nullptr) {
      // Xlib delivers format 32 values as longs, hence the cast to unsigned long rather than to a
      // 32-bit type.
      if (items == 1 && format == 32) named = Window(*reinterpret_cast<unsigned long*>(data));
      XFree(data);
    }
    return named;
  };
  const Window named = read(DefaultRootWindow(FDisplay));
  // A stale property of a window manager that has gone names a window that no longer names
  // itself.
  return named != 0 && read(named) == named ? named : 0;
}

// Asks the server for the pixels of the root with the windows on it. An area that reaches beyond
// the root makes the request fail, and the result is a null image.
QImage XServer::Screenshot(const QRect& area) {
  const Window root = DefaultRootWindow(FDisplay);
  XImage* image = XGetImage(FDisplay, root, area.x(), area.y(), unsigned(area.width()),
                            unsigned(area.height()), AllPlanes, ZPixmap);
  if (image == nullptr) return QImage();
  QImage picture(area.size(), QImage::Format_RGB32);
  for (int y = 0; y < area.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    // XGetPixel takes care of the image's byte order. The alpha byte is set to opaque so the
    // values compare equal to qRgb colors.
    for (int x = 0; x < area.width(); ++x) line[x] = QRgb(XGetPixel(image, x, y)) | 0xFF000000u;
  }
  XDestroyImage(image);
  return picture;
}

// Reads screen 0 from the file Xvfb keeps its screen memory in, without asking the server, so it
// works while the server is suspended. Servers without that file, and formats not handled here,
// give a null image.
QImage XServer::ScreenMemory(const QRect& area) {
  QFile file(FFolder + QStringLiteral("/Xvfb_screen0"));
  if (FFolder.isEmpty() || !file.open(QIODevice::ReadOnly)) return QImage();
  const QByteArray bytes = file.readAll();
  // A window dump: a header of big-endian 32-bit fields, the colour map, then the pixels.
  const auto field = [&](int index) {
    // A file shorter than the header reads as zeros, which the check of the bits per pixel below
    // then turns down.
    return sz_XWDheader <= bytes.size() ? qFromBigEndian<quint32>(bytes.constData() + 4 * index)
                                        : 0u;
  };
  // Positions in the header counted in 32-bit fields: Stride, 12, is at byte 48.
  enum { HeaderSize = 0, Width = 4, Height = 5, ByteOrder = 7, BitsPerPixel = 11, Stride = 12 };
  enum { Colors = 19 };
  if (field(BitsPerPixel) != 32 || field(ByteOrder) != LSBFirst) return QImage();
  // The stored header size includes the name after the fixed fields. A header of 160 bytes and 256
  // colors of 12 bytes put the first pixel at 160 + 3072 = 3232.
  const qsizetype start = qsizetype(field(HeaderSize)) + qsizetype(field(Colors)) * sz_XWDColor;
  const qsizetype stride = field(Stride);
  // Keeps the row pointers below inside the bytes read: the area must fit the screen, and the file
  // must hold all its rows.
  if (!QRect(0, 0, int(field(Width)), int(field(Height))).contains(area) ||
      start + stride * field(Height) > bytes.size()) {
    return QImage();
  }
  QImage picture(area.size(), QImage::Format_RGB32);
  for (int y = 0; y < area.height(); ++y) {
    // Rows are stride bytes apart and pixels 4: with a stride of 5120, an area at 10,2 starts 2 *
    // 5120 + 40 = 10280 bytes after the first pixel.
    const char* row = bytes.constData() + start + stride * (area.y() + y) + 4 * area.x();
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < area.width(); ++x) {
      line[x] = qFromLittleEndian<quint32>(row + 4 * x) | 0xFF000000u;
    }
  }
  return picture;
}

// Returns without waiting for the window to be shown, unlike CreateClientWindow. The title goes
// into WM_NAME as Latin-1, whereas TitleOf reads _NET_WM_NAME.
unsigned long XServer::CreateWindow(const QRect& geometry, const QString& title) {
  const Window window =
      XCreateSimpleWindow(FDisplay, DefaultRootWindow(FDisplay), geometry.x(), geometry.y(),
                          unsigned(geometry.width()), unsigned(geometry.height()), 0, 0, 0x808080);
  if (!title.isEmpty()) XStoreName(FDisplay, window, title.toLatin1().constData());
  XMapWindow(FDisplay, window);
  XSync(FDisplay, False);
  return window;
}

// Stands in for a window of another program and waits until it is shown. Its id is the key for
// KeyPressesOn.
unsigned long XServer::CreateClientWindow(const QRect& geometry, QRgb color, ClientWindow kind) {
  XSetWindowAttributes attributes{};
  attributes.background_pixel = color & 0xFFFFFF;
  // Override-redirect keeps a window manager from framing, placing or focusing the window, as is
  // usual for menus.
  attributes.override_redirect = kind == ClientWindow::Menu ? True : False;
  attributes.event_mask = KeyPressMask;
  const Window window = XCreateWindow(
      FDisplay, DefaultRootWindow(FDisplay), geometry.x(), geometry.y(), unsigned(geometry.width()),
      unsigned(geometry.height()), 0, CopyFromParent, InputOutput, CopyFromParent,
      CWBackPixel | CWOverrideRedirect | CWEventMask, &attributes);
  FKeyPresses[window] = 0;
  const char* state = kind == ClientWindow::AlwaysOnTop  ? "_NET_WM_STATE_ABOVE"
                      : kind == ClientWindow::FullScreen ? "_NET_WM_STATE_FULLSCREEN"
                                                         : nullptr;
  // The state is written before mapping, when a window manager reads it as the wanted initial
  // state; later changes would need a message to the root.
  if (state != nullptr) {
    const Atom value = XInternAtom(FDisplay, state, False);
    XChangeProperty(FDisplay, window, XInternAtom(FDisplay, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
  }
  XStoreName(FDisplay, window, "another program");
  XMapRaised(FDisplay, window);
  XSync(FDisplay, False);
  WaitUntilViewable(window);
  return window;
}

// The window must be viewable; otherwise the server refuses, the error handler swallows the error
// and the focus stays where it was.
void XServer::Focus(unsigned long window) {
  XSetInputFocus(FDisplay, window, RevertToParent, CurrentTime);
  XSync(FDisplay, False);
}

void XServer::Unmap(unsigned long window) {
  XUnmapWindow(FDisplay, window);
  XSync(FDisplay, False);
}

// True only if each grab asked for was granted; the server refuses one while another client holds
// it or the window is not viewable.
bool XServer::GrabInput(unsigned long window, bool pointer) {
  bool granted = XGrabKeyboard(FDisplay, window, False, GrabModeAsync, GrabModeAsync,
                               CurrentTime) == GrabSuccess;
  if (pointer) {
    // The call stands left of &&, so the pointer is grabbed even if the keyboard was refused.
    granted = XGrabPointer(FDisplay, window, False, ButtonPressMask | ButtonReleaseMask,
                           GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess &&
              granted;
  }
  XSync(FDisplay, False);
  return granted;
}

void XServer::UngrabInput() {
  XUngrabKeyboard(FDisplay, CurrentTime);
  XUngrabPointer(FDisplay, CurrentTime);
  XSync(FDisplay, False);
}

// Gives the total since the window was created, not since the last call. XSync brings pending
// events into the queue; presses for other windows taken out along the way are added to their own
// counts.
int XServer::KeyPressesOn(unsigned long window) {
  XSync(FDisplay, False);
  XEvent event;
  while (XCheckTypedEvent(FDisplay, KeyPress, &event)) ++FKeyPresses[event.xkey.window];
  return FKeyPresses[window];
}

void XServer::DestroyWindow(unsigned long window) {
  XDestroyWindow(FDisplay, window);
  XSync(FDisplay, False);
}

// True when each pixel of the cursor image is fully transparent; the alpha value is in bits 24 to
// 31.
bool XServer::PointerBlank() {
  XFixesCursorImage* cursor = XFixesGetCursorImage(FDisplay);
  if (cursor == nullptr) return false;
  bool blank = true;
  for (int i = 0; i < cursor->width * cursor->height; ++i) {
    if ((cursor->pixels[i] >> 24) != 0) blank = false;
  }
  XFree(cursor);
  return blank;
}

QStringList XServer::MappedWindowTitles() {
  QStringList titles;
  for (const auto& [title, rect] : MappedWindows()) titles << title;
  return titles;
}

// Gives the first match from the bottom of the stacking order, or an empty rectangle when no shown
// window has exactly this title.
QRect XServer::WindowRect(const QString& title) {
  for (const auto& [name, rect] : MappedWindows()) {
    if (name == title) return rect;
  }
  return QRect();
}

namespace {

// Empty both for a window without the property and for one that has gone.
QString TitleOf(Display* display, Window window) {
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  QString title;
  if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &items,
                         &after, &data) == Success &&
      data != nullptr) {
    title = QString::fromUtf8(reinterpret_cast<char*>(data), int(items));
    XFree(data);
  }
  return title;
}

bool Viewable(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// The first viewable window below this one that has a title: the program's window inside a window
// manager's frame. 0 when there is none.
Window TitledDescendant(Display* display, Window window) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  // Goes depth first and stops at the first hit: from a frame through an untitled wrapper to the
  // titled window inside. Hidden children are skipped with all they contain.
  for (unsigned i = 0; i < count && found == 0; ++i) {
    if (!Viewable(display, children[i])) continue;
    found = TitleOf(display, children[i]).isEmpty() ? TitledDescendant(display, children[i])
                                                    : children[i];
  }
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

// Lists the shown children of the root from bottom to top, with places on the root. Untitled
// windows are listed too, with an empty title.
std::vector<std::pair<QString, QRect>> XServer::MappedWindows() {
  std::vector<std::pair<QString, QRect>> windows;
  const Window rootWindow = DefaultRootWindow(FDisplay);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(FDisplay, rootWindow, &root, &parent, &children, &count)) return windows;
  for (unsigned i = 0; i < count; ++i) {
    if (!Viewable(FDisplay, children[i])) continue;
    Window window = children[i];
    QString title = TitleOf(FDisplay, window);
    // An untitled window may be a window manager's frame, so the titled window inside takes its
    // place, and the rectangle is then that of the contents without the frame.
    if (title.isEmpty()) {
      if (const Window client = TitledDescendant(FDisplay, window)) {
        window = client;
        title = TitleOf(FDisplay, client);
      }
    }
    XWindowAttributes attributes;
    int x = 0;
    int y = 0;
    Window child = 0;
    // The attributes give a place relative to the parent, so the corner is translated to the root.
    // A window that goes away between the requests is left out.
    if (XGetWindowAttributes(FDisplay, window, &attributes) &&
        XTranslateCoordinates(FDisplay, window, rootWindow, 0, 0, &x, &y, &child)) {
      windows.emplace_back(title, QRect(x, y, attributes.width, attributes.height));
    }
  }
  if (children != nullptr) XFree(children);
  return windows;
}

// Looks at least once, even with a time of 0, and then every 25 ms or so. The time a condition
// itself takes is not cut short, and no Qt events are processed in between.
bool Desktop::WaitFor(const std::function<bool()>& condition, int milliseconds) const {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > milliseconds) return false;
    QThread::msleep(25);
  }
  return true;
}

// Watches the area until it has changed the given number of times, and returns whether the
// condition held throughout. One failed look is forgiven, since it may fall in the middle of a
// change; two in a row end the watch with false.
bool Desktop::HoldsWhileItChanges(const QRect& area, const std::function<bool()>& condition,
                                  int changes) {
  QImage last = Screenshot(area);
  QElapsedTimer sinceCounted;
  int seen = 0;
  int failedLooks = 0;
  // Each change comes within a few seconds, however loaded the machine.
  WaitFor(
      [&] {
        const QImage now = Screenshot(area);
        // Changes within 500 ms of the last counted one belong to it: changes at 0, 200 and 600 ms
        // count as two. The test for 0 comes first because the timer has not started before the
        // first change.
        if (now != last && (seen == 0 || sinceCounted.elapsed() >= 500)) {
          ++seen;
          sinceCounted.start();
        }
        last = now;
        failedLooks = condition() ? 0 : failedLooks + 1;
        // Enough changes do not end the watch right after a failed look; one more look decides.
        return failedLooks >= 2 || (seen >= changes && failedLooks == 0);
      },
      changes * 5000);
  return failedLooks == 0 && seen >= changes;
}

// Starts the tested binary on the desktop's display with its own configuration and runtime
// folders. childSetup runs in the forked child before the program is executed, so it should keep
// to what is allowed between fork and exec.
ProgramProcess::ProgramProcess(const Desktop& desktop, const QString& configDir,
                               const QString& runtimeDir, const QStringList& arguments,
                               const QProcessEnvironment& extra,
                               const std::function<void()>& childSetup)
    : FProcess(new QProcess) {
  const pid_t test = ::getpid();
  FProcess->setChildProcessModifier([test, childSetup] {
    EndWithParent(test);
    if (childSetup) childSetup();
  });
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), desktop.DisplayName());
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir);
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
  // Keeps the program from finding the Wayland compositor of the session the tests run in.
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  // Inserted last, so a test can override the values set above.
  for (const QString& key : extra.keys()) environment.insert(key, extra.value(key));
  FProcess->setProcessEnvironment(environment);
  FProcess->start(QStringLiteral(VANTREL_BINARY), arguments);
  FProcess->waitForStarted();
}

// A QProcess must not be deleted while its program runs, so it is killed and waited for first.
ProgramProcess::~ProgramProcess() {
  if (FProcess->state() != QProcess::NotRunning) {
    FProcess->kill();
    FProcess->waitForFinished();
  }
  delete FProcess;
}

bool ProgramProcess::Running() {
  // QProcess notices an exit only from an event loop or a wait, so look now.
  return FProcess->state() == QProcess::Running && !FProcess->waitForFinished(0);
}

// Returns the exit code, or -1 when the program did not end in time or was ended by a signal.
int ProgramProcess::WaitForExit(int milliseconds) {
  // A wait on a process that Running has already seen end reports failure: look first.
  if (FProcess->state() != QProcess::NotRunning && !FProcess->waitForFinished(milliseconds)) {
    return -1;
  }
  return FProcess->exitStatus() == QProcess::NormalExit ? FProcess->exitCode() : -1;
}

qint64 ProgramProcess::Pid() const { return FProcess->processId(); }

// Returns 0 for a timeout and for a normal exit. It also does so when the end was noticed before,
// for example by Running, as the wait then reports failure; WaitForExit looks at the state first.
int ProgramProcess::WaitForEndingSignal(int milliseconds) {
  if (!FProcess->waitForFinished(milliseconds)) return 0;
  // For a process ended by a signal, QProcess reports the signal as its exit code.
  return FProcess->exitStatus() == QProcess::CrashExit ? FProcess->exitCode() : 0;
}

void ProgramProcess::Signal(int signal) { SignalProcess(FProcess->processId(), signal); }

// Hands out what has arrived since the last call, so a caller who needs the whole output has to
// collect it.
QByteArray ProgramProcess::ErrorOutput() { return FProcess->readAllStandardError(); }
