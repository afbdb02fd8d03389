// Ends the process sessions the harness starts when the test process dies before it could end
// them (a timeout's kill, a crash, Ctrl-C). The kernel's parent-death signal reaches only a
// session's first process, not what that one started, such as the bus and the programs of
// dbus-run-session. A child process in a session of its own, out of reach of the terminal's
// Ctrl-C, keeps the list of the sessions; once its connection to the test process closes, it ends
// those that still run. The test process reaps it when it ends in order.
#pragma once

#include <sys/types.h>

// Starts it; at the beginning of main, while the test process has no other thread. It is stopped
// and reaped at exit.
void StartSessionReaper();
// The session the process leads, just started by the harness.
void WatchSession(pid_t session);
// The session, which the harness has ended itself.
void ForgetSession(pid_t session);
