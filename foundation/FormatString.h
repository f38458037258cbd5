#pragma once

#include <string>

// printf-style formatting. Results longer than 4095 characters are replaced by a
// warning text rather than cut, so a caller never stores half a name.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
