#include "SessionReaper.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "tests/e2e/SessionProcess.h"

namespace {

int gReaper = -1;  // the test process's end of the connection
pid_t gReaperPid = -1;

void Send(char what, pid_t session) {
  if (gReaper < 0) return;
  char line[32];
  const int length = std::snprintf(line, sizeof line, "%c%d\n", what, int(session));
  // A reaper that is gone costs the test nothing.
  ::send(gReaper, line, size_t(length), MSG_NOSIGNAL);
}

// Whether the process is the test process's child that is still to make its session, between
// fork and setsid.
bool StillToLead(pid_t leader, pid_t test) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/%d/stat", int(leader));
  FILE* file = std::fopen(path, "r");
  if (file == nullptr) return false;
  char line[1024] = {};
  const size_t got = std::fread(line, 1, sizeof line - 1, file);
  std::fclose(file);
  // pid (name) state ppid pgrp session ...; the name may hold blanks and brackets.
  const char* fields = std::strrchr(line, ')');
  char state = 0;
  int parent = 0;
  int group = 0;
  int session = 0;
  return got > 0 && fields != nullptr &&
         std::sscanf(fields + 1, " %c %d %d %d", &state, &parent, &group, &session) == 4 &&
         state != 'Z' && parent == test && session != leader;
}

// The reaper's life: "+N" adds session N, "-N" drops it; the end of the connection ends the
// sessions still listed.
[[noreturn]] void Reap(int connection) {
  const pid_t test = ::getppid();
  std::set<pid_t> sessions;
  std::string pending;
  for (;;) {
    pollfd ready{connection, POLLIN, 0};
    if (::poll(&ready, 1, 1000) > 0) {
      char buffer[256];
      const ssize_t got = ::read(connection, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      pending.append(buffer, size_t(got));
      for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
        const pid_t session = pid_t(std::atoi(pending.c_str() + 1));
        if (pending[0] == '+') sessions.insert(session);
        if (pending[0] == '-') sessions.erase(session);
        pending.erase(0, end + 1);
      }
    }
    // A session without members is over, its number free for another's session: it is dropped at
    // once, unless its leader is still to make it.
    for (auto it = sessions.begin(); it != sessions.end();) {
      if (SessionMembers(*it).empty() && !StillToLead(*it, test)) {
        it = sessions.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const pid_t session : sessions) EndSession(session);
  ::_exit(0);
}

// Ends the reaper once the test process ends in order: it finds no session left to end, and is
// reaped here, where no init of the machine's might be there to reap it.
void StopSessionReaper() {
  if (gReaper < 0) return;
  ::close(gReaper);
  gReaper = -1;
  ::waitpid(gReaperPid, nullptr, 0);
}

}  // namespace

void StartSessionReaper() {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
  const pid_t reaper = ::fork();
  if (reaper == 0) {
    // Out of the terminal's process group, which Ctrl-C ends.
    ::setsid();
    ::signal(SIGINT, SIG_IGN);
    ::signal(SIGHUP, SIG_IGN);
    // It holds nothing of the test process's but the connection: no output pipe of ctest's, no
    // lock.
    const int null = ::open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; ++fd) ::dup2(null, fd);
    ::dup2(ends[1], 3);
    ::close_range(4, ~0U, 0);
    Reap(3);
  }
  ::close(ends[1]);
  if (reaper < 0) {
    ::close(ends[0]);
    return;
  }
  gReaper = ends[0];
  gReaperPid = reaper;
  std::atexit(StopSessionReaper);
}

void WatchSession(pid_t session) { Send('+', session); }

void ForgetSession(pid_t session) { Send('-', session); }
