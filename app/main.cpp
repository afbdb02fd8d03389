#include "Startup.h"
#include "platform/core/Signals.h"

// The termination signals are caught before any of the program's own start-up runs, its static
// initialisation included: a launcher may stop the program the moment it started it.
[[gnu::constructor(101)]] static void CatchSignalsFirst() { CatchTerminationSignals(); }

int main(int argc, char** argv) { return RunProgram(argc, argv); }
