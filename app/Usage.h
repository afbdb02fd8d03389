// The texts of "--help" and "--version", printed without a display and without the dialog.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The text to print when the first argument asks for it; nothing otherwise.
std::optional<QString> InformationRequested(const QStringList& arguments);

// The usage: the modes, the drawing modes' options, where the settings live, the exit codes.
QString UsageText();

// The name and version: "vantrel (Lumarind) 1.0.0".
QString VersionText();
