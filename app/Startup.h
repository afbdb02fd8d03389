// The program's start-up: the instance check, the choice of mode, the forms in the order that makes
// the right one the main form, and the message loop.
#pragma once

#include <QStringList>

enum class Mode { Saver, Configuration };

// Saver mode when the first parameter, upper-cased, is "/S"; configuration mode otherwise.
Mode ChooseMode(const QStringList& arguments);

// Creates the forms of the mode on the application object; the first one is the main form.
void CreateForms(Mode mode);

// The whole run, from the arguments after the program name; the exit code.
int RunProgram(int argc, char** argv);
