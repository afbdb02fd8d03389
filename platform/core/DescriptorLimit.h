// The file descriptors the program needs to start: Qt's X connection, its event loop's wake-ups,
// the fonts, the settings file and the locks. Without them the toolkit aborts, traps or hangs.
#pragma once

#include <QString>
#include <optional>

// Free descriptors a run needs: twice what the saver was measured to take.
constexpr int kDescriptorsNeeded = 32;

// Raises the soft limit towards the hard one when fewer than kDescriptorsNeeded are free; nothing
// when enough are free then, else why the program cannot start.
std::optional<QString> EnsureDescriptors();
