#include "Signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace {

int gSignalPipe[2] = {-1, -1};

// How long the program has to end after the first caught signal.
constexpr unsigned kGraceSeconds = 5;
volatile sig_atomic_t gFirstSignal = 0;
volatile sig_atomic_t gEndBySignal = 0;

void WriteSignal(int signal) {
  const char byte = char(signal);
  // Only async-signal-safe calls here; a full pipe already holds a wake-up.
  [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
  if (gFirstSignal == 0) {
    gFirstSignal = signal;
    ::alarm(kGraceSeconds);
  }
}

// The grace is over and the program still runs: its thread is stuck (a modal box waiting for an
// X server's answer that never comes), so it ends here, as it would have ended by itself.
void EndStuckProgram(int) {
  if (gEndBySignal == 0) ::_exit(0);
  RaiseWithDefaultAction(gFirstSignal);
}

}  // namespace

void CatchTerminationSignals() {
  if (gSignalPipe[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gSignalPipe) != 0)
    return;
  struct sigaction action {};
  action.sa_handler = WriteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
  action.sa_handler = EndStuckProgram;
  ::sigaction(SIGALRM, &action, nullptr);
  // A launcher may have started the program with them blocked; one that came before the handler
  // was in place is delivered to it now.
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGALRM}) sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void SetEndBySignal(bool value) { gEndBySignal = value ? 1 : 0; }

void OnTerminationSignal(QObject* owner, std::function<void(int signal)> handler) {
  CatchTerminationSignals();
  if (gSignalPipe[0] < 0) return;
  auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, owner);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [handler = std::move(handler)] {
    char bytes[16];
    ssize_t got = 0;
    int first = 0;
    while ((got = ::read(gSignalPipe[0], bytes, sizeof bytes)) > 0) {
      if (first == 0) first = bytes[0];
    }
    if (first != 0) handler(first);
  });
}

void IgnoreFileSizeSignal() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGXFSZ, &action, nullptr);
}

void RaiseWithDefaultAction(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  // Only a signal whose default action is to go on returns here.
  ::_exit(128 + signal);
}
