// Termination signals (SIGTERM, SIGINT, SIGHUP) turned into a call on the user-interface thread, so
// that a launcher stopping the program ends it as closing its main form does.
#pragma once

#include <functional>

class QObject;

// Installs the signal handlers; the handler runs from the event loop after a signal arrives, for as
// long as the owner lives.
void OnTerminationSignal(QObject* owner, std::function<void()> handler);
