#pragma once

#include <cstdint>
#include <string>

// The file's last-modification time in seconds since 1970, cut to 32 bits; 0 when the
// file cannot be examined.
uint32_t modificationTime32(const std::string& path);
