#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads at most limit bytes from the start of the regular file at path into bytes. Grows
// the buffer only as data arrives, so a file that grows while it is read never triggers
// a large allocation. Fails (with error naming the file) when path is no regular file
// (a directory, pipe or device) or cannot be opened or read; never asserts.
bool readFileBytes(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, std::string& error);
