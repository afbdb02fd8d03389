// A free X display number taken for an X server that another program starts on sockets it is
// handed, as a desktop session hands them to its XWayland: the lock file and the two listening
// sockets of that number (the one in /tmp/.X11-unix and its abstract twin), and an authority file
// with a fresh cookie. All of it is given up again with the object.
#pragma once

#include <QString>
#include <vector>

class XDisplaySockets {
 public:
  // Takes the first free number from first on; the authority file is written at xauthority.
  XDisplaySockets(int first, const QString& xauthority);
  ~XDisplaySockets();
  XDisplaySockets(const XDisplaySockets&) = delete;
  XDisplaySockets& operator=(const XDisplaySockets&) = delete;

  bool Taken() const { return FNumber >= 0; }
  QString DisplayName() const { return QStringLiteral(":%1").arg(FNumber); }
  // The listening sockets, to be passed on open.
  const std::vector<int>& Descriptors() const { return FSockets; }

 private:
  bool Take(int number);
  void Release();

  int FNumber = -1;
  std::vector<int> FSockets;
};
