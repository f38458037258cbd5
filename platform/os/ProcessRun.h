#pragma once

#include <string>

// Runs a command line through the system shell and waits for it to end. The process
// inherits the environment and the current directory but none of the caller's open
// files: its standard input and outputs are the null device. Returns 0 once it has
// ended (its exit code is not examined), -1 when it could not be started or the command
// line is empty.
int runCommandAndWait(const std::string& commandLine);
