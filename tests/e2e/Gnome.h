// End-to-end test support: GNOME Shell on Wayland, headless on one virtual monitor, with its
// XWayland, under a session bus and a private system bus of its own. Input reaches the seat
// through a remote-desktop session of mutter's and pictures come from the shell's screenshot
// service, both through a helper on the session bus.
#pragma once

#include <QPoint>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "tests/e2e/SessionProcess.h"
#include "tests/e2e/SessionUser.h"
#include "tests/e2e/WaylandSession.h"
#include "tests/e2e/XServer.h"

class Gnome : public WaylandSession {
 public:
  explicit Gnome(QSize monitor = QSize(1024, 768));
  ~Gnome() override;
  Gnome(const Gnome&) = delete;
  Gnome& operator=(const Gnome&) = delete;

  bool Running() const override { return FX != nullptr && FX->Running() && FHelperReady; }
  QByteArray Log() const override;
  XServer& X() override { return *FX; }
  QProcessEnvironment SessionEnvironment() const override;

  QString DisplayName() const override { return FX != nullptr ? FX->DisplayName() : QString(); }
  QSize Size() const override { return FSize; }
  void TapKey(const char* keysym) override;
  void PressKey(const char* keysym);
  void ReleaseKey(const char* keysym);
  // A window of another X client that takes the X focus.
  void StealFocus() override { FX->StealFocus(); }
  using Desktop::Screenshot;
  QImage Screenshot(const QRect& area) override;

  // The address of the session's bus, where the shell serves mutter's idle monitor; only the
  // session's user may connect to it.
  const QString& SessionBus() const { return FSessionBus; }
  // Through the shell, which shows GNOME's notifications itself.
  bool Notify(const QString& summary, bool critical) override;
  // Whether the shell shows its overview, which it opens on Super.
  bool OverviewShown();

  // Starts gnome-session on the shell's bus, as a GNOME session runs it beside the shell: it
  // keeps the session's inhibitors and starts the user's autostart entries, those of its
  // XDG_CONFIG_HOME only. The variables given are added to its environment. True once it serves.
  bool StartSessionManager(const QProcessEnvironment& variables = {});
  // The home of the session's user; its XDG_CONFIG_HOME is the folder config in it.
  QString Home() const { return FSessionFolder + QStringLiteral("/home"); }
  // The process id of gnome-session; 0 when none was started.
  qint64 SessionManagerPid() const { return FSessionManager.Pid(); }
  // The command run as the session's user inside the session (its bus, display and home); its
  // exit code, -1 when it did not end within a few seconds.
  int Run(const QStringList& command) const;
  // The command started so, to run until it ends or is ended.
  std::unique_ptr<QProcess> Start(const QStringList& command) const;
  // Whether a program owns the name on the session's bus.
  bool Owned(const QString& name) const;
  // Ends the session's bus, by its process id; the shell ends with it.
  void EndSessionBus();

 protected:
  void MoveSeatPointer(QPoint to) override;
  void SendInput(const QByteArray& line) override { Helper(line); }

 private:
  bool StartSession(QSize monitor);
  bool MarkLockWarningShown(const QString& data) const;
  void StopSession();
  // Sends a command to the helper; its answer, which begins with "ok" when it was done.
  QByteArray Helper(const QByteArray& command);

  QTemporaryDir FFolder;
  QString FSessionFolder;  // the folders and logs of the session that runs
  SessionUser FUser;
  QSize FSize;
  QString FRuntime;
  QString FWayland;
  QString FXauthority;
  QString FSessionBus;
  SessionProcess FSystemBus;
  SessionProcess FShell;
  SessionProcess FSessionManager;
  QProcessEnvironment FEnvironment;  // the session's, for programs run in it
  QProcess FHelper;
  bool FHelperReady = false;
  QPoint FPointer;  // where the helper's relative moves have put the pointer
  std::unique_ptr<XServer> FX;
};
