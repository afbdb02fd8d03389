// The program's two modes and the forms each creates, in the order that makes the right one the
// main form.
#pragma once

#include <QStringList>

enum class Mode { Saver, Configuration };

// Saver mode when the first parameter, upper-cased, is "/S"; configuration mode otherwise.
Mode ChooseMode(const QStringList& arguments);

// Creates the forms of the mode on the application object; the first one is the main form.
void CreateForms(Mode mode);
