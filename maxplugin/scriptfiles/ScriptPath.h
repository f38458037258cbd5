#pragma once

#include "platform/os/DirectoryListing.h"

#include <string>
#include <vector>

// Scripts pass Windows paths: "\" or "/" between the parts, "*" and "?" in search
// patterns. Every path a script gives goes through here before it reaches the file
// system. A drive letter has no meaning on this platform: "C:\x" is the relative path
// "C:/x".

// The script path with every "\" turned into "/".
std::string hostPath(const std::string& scriptPath);

// True when name matches pattern: "*" stands for any run of characters (none
// included), "?" for exactly one, everything else for itself ignoring case.
bool matchesWildcard(const std::string& name, const std::string& pattern);

// The entries matching a search pattern such as "art\tanks\*.max" (the directory part
// is taken as it is, the last part as a wildcard pattern), in name order. A pattern
// without a directory part searches the current directory.
std::vector<DirectoryEntry> listMatching(const std::string& scriptPattern);
