// Termination signals (SIGTERM, SIGINT, SIGHUP) turned into a call on the user-interface thread, so
// that a launcher stopping the program ends it as closing its main form does.
#pragma once

#include <functional>

class QObject;

// Catches the signals from now on, unblocking them; one that arrives before a handler is installed
// waits for it.
// A program still running a few seconds after the first of them is stuck and ends at once: with
// exit code 0, or by that signal under SetEndBySignal.
void CatchTerminationSignals();
void SetEndBySignal(bool value);

// Runs the handler from the event loop, with the signal's number, when a caught signal has
// arrived, for as long as the owner lives.
void OnTerminationSignal(QObject* owner, std::function<void(int signal)> handler);

// A write beyond the file-size limit then fails with EFBIG, reported as any failed write is,
// instead of SIGXFSZ ending the process and leaving its temporary file behind.
void IgnoreFileSizeSignal();

// Ends the process by the signal with its default action, so that the parent sees a process
// stopped by that signal.
[[noreturn]] void RaiseWithDefaultAction(int signal);
