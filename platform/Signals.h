// Termination signals (SIGTERM, SIGINT, SIGHUP) turned into a call on the user-interface thread, so
// that a launcher stopping the program ends it as closing its main form does.
#pragma once

#include <functional>

class QObject;

// Catches the signals from now on; one that arrives before a handler is installed waits for it.
void CatchTerminationSignals();

// Runs the handler from the event loop when a caught signal has arrived, for as long as the owner
// lives.
void OnTerminationSignal(QObject* owner, std::function<void()> handler);
