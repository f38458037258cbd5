#pragma once

// Starts another program and waits for it, without a shell between: arguments reach it
// as they are, whatever characters they hold.

#include <string>
#include <vector>

struct ProgramLaunch
{
    std::vector<std::string> arguments;  // [0]: the program, a path or a name looked up in PATH
    std::string workingDirectory;  // where the program runs; empty: the current directory
    std::string outputFile;  // standard output and error go here (created anew); empty: inherited
    // Set in the program's environment on top of this process's own: "NAME=value" each.
    std::vector<std::string> environment;
    // Seconds the program may run before it is killed; 0: no limit.
    unsigned timeoutSeconds = 0;
};

struct ProgramExit
{
    bool started = false;  // false: the program could not be started (error says why)
    int status = -1;  // the exit status, 0-255, when it exited
    int signal = 0;  // the signal that ended it, 0 when it exited
    bool timedOut = false;  // killed because it outlasted the launch's timeout
    std::string error;
};

ProgramExit runProgramAndWait(const ProgramLaunch& launch);

// The absolute path of the running program, empty when it cannot be told.
std::string currentExecutablePath();
