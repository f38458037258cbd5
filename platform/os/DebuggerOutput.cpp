#include "platform/os/DebuggerOutput.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

bool isDebuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("TracerPid:", 0) == 0)
            return std::stoi(line.substr(std::strlen("TracerPid:"))) != 0;
    }
    return false;
}

void writeToDebugger(const char* text)
{
    // Asked once: a debugger attached later would not be noticed, which matches how
    // the output is used (a developer starts the exporter under the debugger).
    static const bool attached = isDebuggerAttached();
    if (attached)
    {
        std::fputs(text, stderr);
        std::fflush(stderr);
    }
}
