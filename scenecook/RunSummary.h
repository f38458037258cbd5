#pragma once

// The last line of a scenecook run: what it came to, in one line.

#include <string>
#include <vector>

// "scenecook: wrote 3 files in 1.2 s: a.staticmesh, a.con, a.nfo" (the first few names,
// then how many more), "scenecook: nothing written (0.4 s)", or on failure
// "scenecook: failed after 0.3 s: <first error>".
std::string runSummaryLine(bool succeeded, const std::vector<std::string>& written, double seconds,
                           const std::string& firstError);
