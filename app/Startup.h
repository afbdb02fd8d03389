// The program's start-up: the instance check, the choice of mode and the message loop.
#pragma once

// The whole run, from the arguments after the program name; the exit code.
int RunProgram(int argc, char** argv);
