// A real window manager on a test's X server, started as a desktop session starts it (some under
// a private D-Bus session), and stopped with everything it started.
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

class XServer;

// How one window manager is started.
struct WindowManagerKind {
  const char* name;
  QStringList command;
  bool sessionBus;  // runs under dbus-run-session
  // A settings file it reads from its home folder, and what the file says; none when path is null.
  const char* settingsPath = nullptr;
  const char* settings = nullptr;
};

inline void PrintTo(const WindowManagerKind& kind, std::ostream* out) { *out << kind.name; }

// The window managers the end-to-end tests run on, the last with a compositing manager beside it.
extern const WindowManagerKind kWindowManagers[8];

class WindowManager {
 public:
  // Starts it with its own home folders under folder, and waits until it has taken over.
  WindowManager(XServer& server, const WindowManagerKind& kind, const QString& folder);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // Whether it manages the screen: it announced itself through _NET_SUPPORTING_WM_CHECK and still
  // runs.
  bool Running() const { return FManaging; }
  // What it wrote to its standard output and error.
  QByteArray Log() const;

 private:
  pid_t FPid = -1;
  bool FManaging = false;
  QString FLog;
};
