#pragma once

#include <functional>
#include <string>
#include <vector>

// What one piece of work reports back.
struct RunReport
{
    std::string error;
    std::vector<std::string> warnings;
    std::vector<std::string> written;
    // Lines describing what was written (the trees of the scenes).
    std::vector<std::string> tree;
    // The child ended without reporting (a crash, or memory or stack used up).
    bool broke = false;
};

// Runs work in a child process whose stack and memory are bounded, so that a crash or a
// runaway allocation inside the importer library ends the child and not the caller: such
// an end comes back as false with a message in report.error. Otherwise work's result and
// report come back as it left them.
bool runIsolated(const std::function<bool(RunReport&)>& work, RunReport& report);
