// The check that the display can be opened, made before the toolkit starts: without one, Qt's X11
// platform aborts the program with advice to reinstall it.
#pragma once

#include <QString>

struct xcb_connection_t;

// The platform plugin the toolkit will load: $QT_QPA_PLATFORM up to its first ':' (options follow
// there), else "xcb".
QString PlatformName();

// A connection to the X display, opened to see whether it can be. It stays open until Release, to
// be called once the toolkit has its own: an X server with no other client resets when the last
// one leaves, and would refuse the toolkit while it does.
class DisplayProbe {
 public:
  DisplayProbe();
  ~DisplayProbe();
  DisplayProbe(const DisplayProbe&) = delete;
  DisplayProbe& operator=(const DisplayProbe&) = delete;

  // Empty when the X display could be opened, or when the platform is not X11 and checks its own;
  // otherwise what was tried and why it failed, such as "DISPLAY is not set".
  const QString& Problem() const { return FProblem; }
  void Release();

 private:
  xcb_connection_t* FConnection = nullptr;
  QString FProblem;
};
