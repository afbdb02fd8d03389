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
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct _XDisplay;

// The default saver's clock (blue) and message (cyan) as screenshots show them.
constexpr QRgb kClockBlue = 0xFF0000FF;
constexpr QRgb kMessageCyan = 0xFF00FFFF;

// How many pixels of the image, or of an area of it, have the colour.
int CountPixels(const QImage& image, QRgb color);
int CountPixels(const QImage& image, const QRect& area, QRgb color);

// An Xvfb server that lives as long as the object.
class XServer {
 public:
  // Open to all local users when asked, for clients that run as another user.
  explicit XServer(QSize size = QSize(1024, 768), bool openToAllUsers = false);
  // An Xorg server on the dummy video driver with two monitors side by side: the primary one of
  // size primary, the other of size second to its right. Not running when Xorg cannot start here.
  static std::unique_ptr<XServer> TwoMonitors(QSize primary, QSize second);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool Running() const { return FDisplay != nullptr; }
  QString DisplayName() const { return QStringLiteral(":%1").arg(FNumber); }
  QSize Size() const { return FSize; }

  void MovePointer(QPoint to);
  QPoint Pointer();
  void Click(int button);  // 1 left, 2 middle, 3 right
  void PressButton(int button);
  void ReleaseButton(int button);
  // A key by its X key symbol name, such as "a", "Return" or "Escape".
  void PressKey(const char* keysym);
  void ReleaseKey(const char* keysym);
  void TapKey(const char* keysym);
  // Gives the keyboard focus to a window of another client, as another program taking over would.
  void StealFocus();

  // The screen as a client reads it: the root window's pixels.
  QImage Screenshot();
  // True when the pointer the server shows now is an empty (fully transparent) picture.
  bool PointerBlank();
  // The top-level windows that are mapped, with their titles. Under a window manager these are the
  // windows it frames, found inside their frames.
  QStringList MappedWindowTitles();
  // Where the mapped top-level window of that title lies, in root coordinates; an empty rectangle
  // when there is none.
  QRect WindowRect(const QString& title);
  // A plain window of another client, mapped at the given place; its id.
  unsigned long CreateWindow(const QRect& geometry);
  QImage Screenshot(const QRect& area);
  // An area of the screen's memory itself, as the virtual server keeps it in a file: what a monitor
  // would show, whatever any client's view of the windows. A null image on the dummy Xorg server.
  QImage ScreenMemory(const QRect& area);

  // Repeats until the condition holds or about ten seconds have passed; true when it held.
  bool WaitFor(const std::function<bool()>& condition, int milliseconds = 10000);

 private:
  struct Unstarted {};
  explicit XServer(Unstarted) {}
  // The mapped top-level windows, bottom to top, with their titles and places.
  std::vector<std::pair<QString, QRect>> MappedWindows();
  // Starts the server command, to which "-displayfd <fd>" is added, and connects to it.
  void Start(std::vector<std::string> command);

  pid_t FPid = -1;
  int FNumber = -1;
  QSize FSize;
  _XDisplay* FDisplay = nullptr;
  unsigned long FThief = 0;
  QString FFolder;  // the dummy server's configuration and log, or the virtual server's screen file
};

// The program under test, started on an X server with private settings and runtime folders.
class ProgramProcess {
 public:
  ProgramProcess(const XServer& server, const QString& configDir, const QString& runtimeDir,
                 const QStringList& arguments, const QProcessEnvironment& extra = {});
  ~ProgramProcess();

  bool Running();
  // Waits for the program to end; its exit code, or -1 when it did not end or crashed.
  int WaitForExit(int milliseconds = 10000);
  void Signal(int signal);
  QByteArray ErrorOutput();

 private:
  class QProcess* FProcess;
};
