// End-to-end test support: KDE Plasma on Wayland, kwin_wayland with plasmashell (its panel, its
// notifications) and XWayland, kwin's output a window of an Xvfb of its own. The pointer moves as
// a mouse moves it, by relative motion through kwin's fake input.
#pragma once

#include <memory>
#include <optional>

#include "tests/e2e/NestedSession.h"
#include "tests/e2e/VirtualPointerDevice.h"
#include "tests/e2e/XDisplaySockets.h"

class Kde : public NestedSession {
 public:
  // With Plasma's screen locker in KWin when asked, which serves org.freedesktop.ScreenSaver on
  // the session's bus.
  explicit Kde(QSize output = QSize(1024, 768), bool lockScreen = false);
  ~Kde() override;

  bool Running() const override {
    return NestedSession::Running() && FPlasmaReady && FMouse.Ready();
  }
  // Through plasmashell, which shows the notifications of a Plasma desktop.
  bool Notify(const QString& summary, bool critical) override;
  // The address of the session's bus; only the session's user may connect to it.
  QString SessionBus() const;
  // Starts the command as the session's user, a client of the session's bus.
  std::unique_ptr<QProcess> Start(const QStringList& command) const;
  // Ends the session's bus, by its process id.
  void EndSessionBus() { EndMembers(CompositorSession(), "dbus-daemon"); }

 protected:
  void MoveSeatPointer(QPoint to) override;

 private:
  std::unique_ptr<XDisplaySockets> FXSockets;
  bool FPlasmaReady = false;
  VirtualPointerDevice FMouse;
  std::optional<QPoint> FPointer;  // where the pointer was last put
  QString FSessionBusFile;
};
