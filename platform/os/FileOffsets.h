#pragma once

#include <cstdint>
#include <cstdio>

// Positions in C streams in 64 bits, whatever the width of long, so files past 2 GiB
// are measured and sought alike everywhere.
bool seekFile(std::FILE* file, int64_t offset, int origin);
// The stream's position, or -1 when it has none.
int64_t tellFile(std::FILE* file);
