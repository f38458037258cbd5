#pragma once

#include <cstdint>
#include <span>
#include <string>

// Writes a whole file under a temporary name beside it and renames it into place, so a
// failed or interrupted export never leaves a half-written file under the real name and
// never destroys the previous one. On failure, error says what went wrong.
bool writeFileReplacing(const std::string& path, std::span<const uint8_t> bytes, std::string& error);
