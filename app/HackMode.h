// The program as a screen-saver daemon's "hack": started with --root (or -root) it draws the saver
// into the window the daemon names in XSCREENSAVER_WINDOW, else into the root window; with
// --window-id ID (or -window-id ID) into that window.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

struct HackRequest {
  // The window to draw into; nothing for the root window.
  std::optional<unsigned long> window;
};

// Nothing when the arguments do not ask for this mode. When they ask for it wrongly, error says
// why.
std::optional<HackRequest> ParseHackArguments(const QStringList& arguments, QString& error);

// A window id of at most 32 bits, in decimal or, after "0x", in hexadecimal.
std::optional<unsigned long> ParseWindowId(const QString& text);

// Runs the saver screen in the window until the daemon stops it or destroys the window; the exit
// code.
int RunAsHack(const HackRequest& request);
