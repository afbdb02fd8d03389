// The servers and programs a test starts end with the test process, also when it is killed or
// crashes before it could end them itself: the kernel kills each child once the thread that forked
// it is gone. The tests fork from their main thread, which lives as long as the test process.
#pragma once

#include <sys/types.h>

class QProcess;

// In the child, between fork and exec (async-signal-safe): has the kernel kill it once its parent
// ends, and ends it at once when the parent, the test process, is gone already.
void EndWithParent(pid_t parent);
// The same for the process that the QProcess starts.
void EndWithTest(QProcess& process);
