// The resident idle mode, "--idle MINUTES": one watcher per session that starts the saver each
// time the session has been idle that long. The watcher is a small program of its own, with Qt
// Core and Qt D-Bus only, which "vantrel --idle" becomes; it starts vantrel for the saver.
#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

// Writes "vantrel: " and the line on the standard error.
void SayAsVantrel(const QString& line);

// Whether the arguments give an idle time; when they do not, says so.
bool CheckIdleTime(const QStringList& arguments);

// Whether the arguments ask for the idle mode.
bool IdleModeRequested(const QStringList& arguments);

// The idle time the arguments give, in minutes as a decimal number greater than 0 such as 10 or
// 0.05; nothing when it is missing or not such a number.
std::optional<std::chrono::milliseconds> ParseIdleTime(const QStringList& arguments);

// The name of the session's watcher lock: one per Wayland compositor or X display, so that a
// second watcher of the same session sees the first.
QString IdleLockName();

// Checks the idle time and becomes the watcher program; returns only on failure, with the exit
// code.
int StartIdleWatcher(const QStringList& arguments);

// The watcher: runs until the session ends or a termination signal comes, starting the saver
// program with "/S" at each idle time; the exit code.
int RunIdleWatcher(const QString& saverProgram, const QStringList& arguments, int argc,
                   char** argv);
