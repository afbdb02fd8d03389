// The folders that stand in for the old system's: the Windows directory, where bare settings file
// names live, and a per-user runtime folder for the instance lock.
#pragma once

#include <QString>

// $XDG_CONFIG_HOME, else ~/.config, the home folder being $HOME or, without it, the one the
// password database gives.
QString WindowsDirectory();

// $XDG_RUNTIME_DIR, or an empty text when it is not set.
QString RuntimeDirectory();
