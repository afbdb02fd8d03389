// The check that the display can be opened, made before the toolkit starts: without one, Qt's X11
// platform aborts the program with advice to reinstall it.
#pragma once

#include <QString>

// The platform plugin the toolkit will load: $QT_QPA_PLATFORM up to its first ':' (options follow
// there), else "xcb".
QString PlatformName();

// Empty when the X display can be opened, or when the platform is not X11 and checks its own;
// otherwise what was tried and why it failed, such as "DISPLAY is not set".
QString DisplayProblem();
