/*
 * Relays a single X client to a real server from a background thread. The constructor takes a
 * display's sockets and starts Serve, which accepts one connection, drops the sockets and copies
 * bytes both ways. The pipe FStop is how the destructor reaches the thread: both polls in Serve
 * watch its read end.
 */
#include "OneClientDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

int ConnectTo(const QByteArray& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
  if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Passes on what one end has to the other; false once the first end has closed.
bool Pass(int from, int to) {
  char buffer[4096];
  const ssize_t count = ::read(from, buffer, sizeof buffer);
  if (count <= 0) return false;
  // A write may take fewer bytes than asked, so it repeats until the whole chunk is passed on.
  for (ssize_t done = 0; done < count;) {
    const ssize_t written = ::write(to, buffer + done, size_t(count - done));
    if (written <= 0) return false;
    done += written;
  }
  return true;
}

}  // namespace

// mid(1) drops the colon: for ":5" the socket path ends in "X5".
OneClientDisplay::OneClientDisplay(const QString& serverDisplay, const QString& xauthority)
    : FServerSocket(QStringLiteral("/tmp/.X11-unix/X") + serverDisplay.mid(1)),
      FSockets(std::make_unique<XDisplaySockets>(300, xauthority)) {
  // On failure FName stays empty, so Taken() is false, and no thread is started.
  if (!FSockets->Taken() || ::pipe2(FStop, O_CLOEXEC) != 0) return;
  FName = FSockets->DisplayName();
  FThread = std::thread([this] { Serve(); });
}

OneClientDisplay::~OneClientDisplay() {
  if (FThread.joinable()) {
    const char stop = 0;
    // Nobody reads this byte, so the pipe stays readable and a stop sent between the two polls
    // still ends the second one.
    [[maybe_unused]] const ssize_t written = ::write(FStop[1], &stop, 1);
    FThread.join();
  }
  for (const int fd : FStop) {
    if (fd >= 0) ::close(fd);
  }
}

void OneClientDisplay::Serve() {
  std::vector<pollfd> waits{{FStop[0], POLLIN, 0}};
  for (const int fd : FSockets->Descriptors()) waits.push_back({fd, POLLIN, 0});
  if (::poll(waits.data(), waits.size(), -1) <= 0 || waits[0].revents != 0) return;
  int client = -1;
  // Index 0 is the stop pipe; the listening sockets follow, and the loop ends with the first
  // client accepted.
  for (std::size_t i = 1; i < waits.size() && client < 0; ++i) {
    if (waits[i].revents != 0) client = ::accept4(waits[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
  }
  // From here on nobody else gets in.
  FSockets.reset();
  const int server = ConnectTo(FServerSocket.toLocal8Bit());
  if (client >= 0 && server >= 0) {
    pollfd ends[] = {{FStop[0], POLLIN, 0}, {client, POLLIN, 0}, {server, POLLIN, 0}};
    while (::poll(ends, 3, -1) > 0 && ends[0].revents == 0) {
      if (ends[1].revents != 0 && !Pass(client, server)) break;
      if (ends[2].revents != 0 && !Pass(server, client)) break;
    }
  }
  // Either may be -1, when accepting or connecting failed; the other is still closed.
  for (const int fd : {client, server}) {
    if (fd >= 0) ::close(fd);
  }
}
