// End-to-end test support: KDE Plasma on Wayland, kwin_wayland with plasmashell (its panel, its
// notifications) and XWayland, kwin's output a window of an Xvfb of its own.
#pragma once

#include <memory>

#include "tests/e2e/NestedSession.h"
#include "tests/e2e/XDisplaySockets.h"

class Kde : public NestedSession {
 public:
  explicit Kde(QSize output = QSize(1024, 768));
  ~Kde() override;

  bool Running() const override { return NestedSession::Running() && FPlasmaReady; }
  // Through plasmashell, which shows the notifications of a Plasma desktop.
  bool Notify(const QString& summary, bool critical) override;

 private:
  std::unique_ptr<XDisplaySockets> FXSockets;
  bool FPlasmaReady = false;
  QString FSessionBusFile;
};
