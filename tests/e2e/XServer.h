// End-to-end test support: a private Xvfb on a free display number, the real program running on it,
// input sent through the XTest extension, and screenshots of the root window.
#pragma once

#include <sys/types.h>

#include <QImage>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/Desktop.h"

struct _XDisplay;

// The default saver's clock (blue) and message (cyan) as screenshots show them.
constexpr QRgb kClockBlue = 0xFF0000FF;
constexpr QRgb kMessageCyan = 0xFF00FFFF;

// How many pixels of the image, or of an area of it, have the colour.
int CountPixels(const QImage& image, QRgb color);
int CountPixels(const QImage& image, const QRect& area, QRgb color);

// An Xvfb server that lives as long as the object.
class XServer : public Desktop {
 public:
  // Open to all local users when asked, for clients that run as another user.
  explicit XServer(QSize size = QSize(1024, 768), bool openToAllUsers = false)
      : XServer(size, openToAllUsers, 1) {}
  // An Xvfb server whose display has two X screens of that size, :N.0 and :N.1, each with a root
  // window of its own; clients that name none use the first.
  static std::unique_ptr<XServer> TwoScreens(QSize size);
  // An Xorg server on the dummy video driver with two monitors side by side: the primary one of
  // size primary, the other of size second to its right, or to its left (the primary screen then
  // does not begin at the origin). Not running when Xorg cannot start here.
  enum class SecondMonitor { Right, Left };
  static std::unique_ptr<XServer> TwoMonitors(QSize primary, QSize second,
                                              SecondMonitor where = SecondMonitor::Right);

  // The X server of a display that another process runs, such as a compositor's XWayland; with
  // the authority file that holds its cookie, when it asks for one.
  static std::unique_ptr<XServer> Attach(const QString& display, QSize size,
                                         const QString& xauthority = {});
  // Whether an X server answers a connection on the local display within the time. A client's
  // connection waits for as long as no server takes it, as on sockets bound for a server that is
  // still to start.
  static bool Answers(const QString& display, int milliseconds = 1000);
  ~XServer() override;
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool Running() const { return FDisplay != nullptr; }
  // Stops the server's process, so that it answers no client, and lets it go on again.
  void Suspend();
  void Resume();
  // Gives the monitors the layout they were made with again, as after a window manager that
  // arranges them its own way (mutter gives each its largest mode); true with one monitor.
  bool ArrangeMonitors();
  // Gives the primary monitor of the dummy server a new size, the other still beside it on the
  // same side, as when a monitor's resolution is changed; true when it is done.
  bool ResizePrimaryMonitor(QSize size);
  QString DisplayName() const override { return FName; }
  QSize Size() const override { return FSize; }

  void MovePointer(QPoint to) override;
  // Puts the pointer at the point of that X screen of the display; true when the server reports
  // it there. (XTest's motion event ignores its screen argument on Xvfb; a warp to the screen's
  // root window moves it.)
  bool MovePointerToScreen(int screen, QPoint to);
  QPoint Pointer();
  // The title of the window the pointer stands over (inside a window manager's frame, the
  // client's); empty over none with a title.
  QString TitleUnderPointer();
  void PressButton(int button) override;
  void ReleaseButton(int button) override;
  void PressKey(const char* keysym);
  void ReleaseKey(const char* keysym);
  void TapKey(const char* keysym) override;
  void StealFocus() override;
  // Gives the keyboard focus to another window and at once back to the window that had it, as a
  // window manager may while it maps or raises a window: to a window of another client, or to the
  // topmost window at the point.
  void FlickerFocus(std::optional<QPoint> to = std::nullopt);
  // Announces the area that windows may take, as a window manager does once panels reserve strips
  // of the screen.
  void SetWorkArea(const QRect& area);
  // A panel of another client: a window of type dock that reserves the strip it covers, in the
  // colour, mapped and shown.
  void CreateDock(const QRect& geometry, QRgb color);
  // The window a window manager names in _NET_SUPPORTING_WM_CHECK once it has taken over; 0 when
  // none has.
  unsigned long SupportingWmCheck();
  // Whether a window of this client gets shown within a few seconds, its map request sent again
  // while a starting window manager may still drop it; the window is destroyed again.
  bool MapsAWindow();

  // The screen as a client reads it: the root window's pixels.
  using Desktop::Screenshot;
  QImage Screenshot(const QRect& area) override;
  // True when the pointer the server shows now is an empty (fully transparent) picture.
  bool PointerBlank();
  // The top-level windows that are mapped, with their titles. Under a window manager these are the
  // windows it frames, found inside their frames.
  QStringList MappedWindowTitles();
  // Where the mapped top-level window of that title lies, in root coordinates; an empty rectangle
  // when there is none.
  QRect WindowRect(const QString& title);
  // A plain window of another client, mapped at the given place; its id.
  unsigned long CreateWindow(const QRect& geometry, const QString& title = {});
  // A window of another client in one colour, as programs make them, mapped and shown; it
  // counts the keys pressed on it (KeyPressesOn).
  enum class ClientWindow {
    Plain,
    AlwaysOnTop,  // _NET_WM_STATE_ABOVE
    FullScreen,   // _NET_WM_STATE_FULLSCREEN
    Menu,         // unmanaged, as a menu or a notification
  };
  unsigned long CreateClientWindow(const QRect& geometry, QRgb color, ClientWindow kind);
  void Focus(unsigned long window);
  void Unmap(unsigned long window);
  // Takes the keyboard, and the pointer too when asked, for a window of this client; true when
  // the server granted it.
  bool GrabInput(unsigned long window, bool pointer);
  void UngrabInput();
  // How many key presses the window has had since it was made.
  int KeyPressesOn(unsigned long window);
  // Runs xrandr on this server; true when it succeeded.
  bool Xrandr(const QStringList& arguments);
  void DestroyWindow(unsigned long window);
  // An area of the screen's memory itself, as the virtual server keeps it in a file: what a monitor
  // would show, whatever any client's view of the windows. A null image on the dummy Xorg server.
  QImage ScreenMemory(const QRect& area);

 private:
  XServer(QSize size, bool openToAllUsers, int screens);
  struct Unstarted {};
  explicit XServer(Unstarted) {}
  // The mapped top-level windows, bottom to top, with their titles and places.
  std::vector<std::pair<QString, QRect>> MappedWindows();
  // Whether the window of this client that takes the focus from others is shown; made at the first
  // call.
  bool ThiefShown();
  // Waits until a window of this client is shown; a window manager maps it when it pleases.
  bool WaitUntilViewable(unsigned long window);
  // Starts the server command, to which "-displayfd <fd>" is added, and connects to it.
  void Start(std::vector<std::string> command);

  pid_t FPid = -1;
  QString FName;
  QSize FSize;
  _XDisplay* FDisplay = nullptr;
  unsigned long FThief = 0;
  std::map<unsigned long, int> FKeyPresses;
  QString FFolder;  // the dummy server's configuration and log, or the virtual server's screen file
  std::vector<QStringList> FMonitorLayout;  // xrandr's steps that arrange the monitors
};

// The program under test, started on an X server with private settings and runtime folders.
class ProgramProcess {
 public:
  // childSetup, when given, runs in the child before the program starts (to set a limit).
  ProgramProcess(const Desktop& desktop, const QString& configDir, const QString& runtimeDir,
                 const QStringList& arguments, const QProcessEnvironment& extra = {},
                 const std::function<void()>& childSetup = {});
  ~ProgramProcess();

  bool Running();
  // Waits for the program to end; its exit code, or -1 when it did not end or crashed.
  int WaitForExit(int milliseconds = 10000);
  // Waits for the program to end; the signal that ended it, or 0 when it did not end by a signal.
  int WaitForEndingSignal(int milliseconds = 10000);
  void Signal(int signal);
  qint64 Pid() const;
  QByteArray ErrorOutput();

 private:
  class QProcess* FProcess;
};
