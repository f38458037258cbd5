#pragma once

#include <string>

// printf-style formatting. Results longer than 4095 characters are replaced by a
// warning text rather than cut, so a caller never stores half a name. Floating-point
// conversions follow the process locale: format numbers with the calls below.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Numbers as the C locale's printf writes them ("%.<decimals>f" and "%g"), whatever the
// process locale, so every text the tools write is the same on every machine.
std::string formatFixed(double value, int decimals = 6);
std::string formatGeneral(double value);
