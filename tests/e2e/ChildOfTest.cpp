#include "ChildOfTest.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QProcess>

void EndWithParent(pid_t parent) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have ended before the setting took.
  if (::getppid() != parent) ::_exit(127);
}

void EndWithTest(QProcess& process) {
  const pid_t test = ::getpid();
  process.setChildProcessModifier([test] { EndWithParent(test); });
}
