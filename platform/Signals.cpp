/*
 * Carries a signal to the event loop through a socket pair: WriteSignal puts a byte in one end,
 * and a notifier on the other runs the given function as ordinary code. A byte written before a
 * notifier exists stays in the socket.
 */
#include "Signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace {

int gSignalPipe[2] = {-1, -1};

void WriteSignal(int) {
  const char byte = 1;
  // Only async-signal-safe calls here; a full pipe already holds a wake-up.
  [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
}

}  // namespace

void CatchTerminationSignals() {
  // Set up once: a second call must not replace the pair that a notifier already watches.
  if (gSignalPipe[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gSignalPipe) != 0)
    return;
  struct sigaction action {};
  action.sa_handler = WriteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

void OnTerminationSignal(QObject* owner, std::function<void()> handler) {
  CatchTerminationSignals();
  if (gSignalPipe[0] < 0) return;
  auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, owner);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [handler = std::move(handler)] {
    char bytes[16];
    // Emptied first, as a byte left behind would wake the notifier again; signals waiting together
    // give one call.
    while (::read(gSignalPipe[0], bytes, sizeof bytes) > 0) {
    }
    handler();
  });
}
