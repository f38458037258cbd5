#pragma once

#include <cstddef>
#include <string>

// Case-insensitive equality of two names.
bool equalsIgnoreCase(const std::string& a, const std::string& b);
// Case-insensitive equality of the first n characters; n = 0 counts as equal, and a
// name shorter than n matches only a name of the same length.
bool equalsIgnoreCase(const std::string& a, const std::string& b, size_t n);

// Lower-cases ASCII capitals and the Latin-1 capitals Å, Ä, Ö, Ü and É (single bytes);
// other bytes from 128 up follow the C locale's mapping.
void toLower(std::string& text);
std::string toLowerCopy(const std::string& text);
