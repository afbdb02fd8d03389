// A Wayland compositor whose output is a window of an Xvfb of its own, with its XWayland: input
// goes to that outer server through XTest and reaches the compositor as a user's mouse and
// keyboard do, and pictures are the outer server's, which shows what the compositor draws.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "tests/e2e/SessionProcess.h"
#include "tests/e2e/SessionUser.h"
#include "tests/e2e/WaylandSession.h"
#include "tests/e2e/XServer.h"

class NestedSession : public WaylandSession {
 public:
  ~NestedSession() override;
  NestedSession(const NestedSession&) = delete;
  NestedSession& operator=(const NestedSession&) = delete;

  bool Running() const override { return FX != nullptr && FX->Running(); }
  QByteArray Log() const override;
  XServer& X() override { return *FX; }
  QProcessEnvironment SessionEnvironment() const override;

  QString DisplayName() const override { return FX != nullptr ? FX->DisplayName() : QString(); }
  QSize Size() const override { return FOuter.Size(); }
  void PressButton(int button) override { FOuter.PressButton(button); }
  void ReleaseButton(int button) override { FOuter.ReleaseButton(button); }
  void TapKey(const char* keysym) override { FOuter.TapKey(keysym); }
  // A window of another X client that takes the X focus.
  void StealFocus() override { FX->StealFocus(); }
  using Desktop::Screenshot;
  QImage Screenshot(const QRect& area) override { return FOuter.Screenshot(area); }

 protected:
  NestedSession(const char* compositor, QSize size);

  void MoveSeatPointer(QPoint to) override { FOuter.MovePointer(to); }

  // Starts the compositor as the session's user, in the session's folders, with more variables
  // and the descriptors it is to keep; false when it could not start.
  bool StartCompositor(const QStringList& command, const QProcessEnvironment& extra = {},
                       const std::vector<int>& kept = {});
  // Waits until the compositor's log has a line with the text; the line, or empty.
  QString WaitForLogLine(const QString& text);
  // Connects to the XWayland server once it takes clients; true when it does.
  bool AttachX(const QString& display, const QString& xauthority = {});
  QString OuterDisplayName() const { return FOuter.DisplayName(); }
  // Ends the compositor and everything its session started.
  void Stop();
  // The process session of the compositor's command.
  pid_t CompositorSession() const { return FCompositor.Pid(); }

  QTemporaryDir FFolder;
  SessionUser FUser;
  QString FRuntime;  // the session user's runtime folder
  QString FWayland;  // the absolute path of the compositor's socket
  QString FXauthority;

 private:
  XServer FOuter;
  SessionProcess FCompositor;
  std::unique_ptr<XServer> FX;
};
