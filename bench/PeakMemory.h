#pragma once

// The process's peak resident memory, for benchmarks that report it.

#include <fstream>
#include <string>

namespace benchmemory
{

// Starts a new high-water mark.
inline void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The peak resident memory since the last reset, from the kernel's high-water mark.
inline double peakMemoryMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

} // namespace benchmemory
