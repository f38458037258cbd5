#pragma once

#include <cstdio>
#include <string>

// Opens a C stream (mode as for fopen) that processes started later do not inherit, so
// a program a script runs cannot hold or write the script's open files.
std::FILE* openUninheritedFile(const std::string& path, const std::string& mode);
