#pragma once

#include <string>

// True when path exists but is no regular file (links followed): a directory has no
// length, a pipe blocks the open, a device never ends, so none is an input file. error
// then names the path and what it is. A path that does not exist is not refused here:
// opening it fails as for any missing file.
bool isNonRegularFile(const std::string& path, std::string& error);
