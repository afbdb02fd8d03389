// End-to-end test support: a headless sway session with its XWayland, the Wayland desktop the
// program meets most. Input goes through a virtual pointer and virtual keyboards, which the seat
// has the whole time as it has a user's mouse and keyboard; screenshots come from the compositor.
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "tests/e2e/VirtualPointerDevice.h"
#include "tests/e2e/WaylandSession.h"
#include "tests/e2e/XServer.h"

class Sway : public WaylandSession {
 public:
  // One output of the given size; config is added to the session's configuration.
  explicit Sway(QSize output = QSize(1024, 768), const QByteArray& config = {});
  ~Sway() override;
  Sway(const Sway&) = delete;
  Sway& operator=(const Sway&) = delete;

  bool Running() const override {
    return FX != nullptr && FX->Running() && FPointer.Ready() && FKeyboardReady;
  }
  QByteArray Log() const override;

  QString DisplayName() const override { return FX != nullptr ? FX->DisplayName() : QString(); }
  QSize Size() const override { return FSize; }
  void TapKey(const char* keysym) override;
  // Another X client's window, which the compositor then focuses.
  void StealFocus() override;
  using Desktop::Screenshot;
  QImage Screenshot(const QRect& area) override;
  QImage OutputScreenshot(const QString& output);

  // A further output of the given size at the given place of the layout; its name.
  QString AddOutput(QSize size, QPoint at);
  // The title of the window that has the compositor's focus; empty when none has it.
  QString FocusedTitle();
  // A command of sway's; true when it succeeded.
  bool Command(const QString& command);
  XServer& X() override { return *FX; }
  // The displays and sway's socket.
  QProcessEnvironment SessionEnvironment() const override;
  QString WaylandDisplay() const { return FWayland; }

 protected:
  void MoveSeatPointer(QPoint to) override;
  // To the virtual pointer, which answers once the compositor has taken the line.
  void SendInput(const QByteArray& line) override;

 private:
  bool StartSession(QSize output, const QByteArray& config);
  QByteArray Run(const QString& program, const QStringList& arguments, int* exitCode = nullptr);

  QTemporaryDir FFolder;
  QProcess FSway;
  VirtualPointerDevice FPointer;
  QProcess FKeyboard;
  bool FKeyboardReady = false;
  std::unique_ptr<XServer> FX;
  QSize FSize;
  QString FWayland;   // the absolute path of the compositor's socket
  QString FSwaySock;  // sway's command socket
  QString FRuntime;   // the session user's runtime folder
  unsigned long FThief = 0;
};
