// A display of its own number that takes one client and passes it on to a real X server, then
// refuses all others, as an X server does while it resets after its last client left.
#pragma once

#include <QString>
#include <memory>
#include <thread>

#include "tests/e2e/XDisplaySockets.h"

class OneClientDisplay {
 public:
  OneClientDisplay(const QString& serverDisplay, const QString& xauthority);
  ~OneClientDisplay();
  OneClientDisplay(const OneClientDisplay&) = delete;
  OneClientDisplay& operator=(const OneClientDisplay&) = delete;

  bool Taken() const { return !FName.isEmpty(); }
  QString DisplayName() const { return FName; }

 private:
  // Waits for the client, gives up the display's sockets, and copies both ways until either end
  // closes or the object goes.
  void Serve();

  QString FServerSocket;
  std::unique_ptr<XDisplaySockets> FSockets;
  QString FName;
  int FStop[2] = {-1, -1};
  std::thread FThread;
};
