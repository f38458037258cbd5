#pragma once

// The files this process read and wrote, in the order of their first use, for programs
// that tell a build system what a run depended on (scenecook's --depfile). Paths are kept
// as given; each is listed once.

#include <string>
#include <vector>

void noteFileRead(const std::string& path);
void noteFileWritten(const std::string& path);

const std::vector<std::string>& filesRead();
const std::vector<std::string>& filesWritten();
