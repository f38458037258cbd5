#include "foundation/FormatString.h"

#include <array>
#include <cstdarg>
#include <cstdio>

std::string formatString(const char* format, ...)
{
    std::array<char, 4096> text;
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    if (length < 0 || length >= static_cast<int>(text.size()))
        return "WARNING: The original message was too long for formatString(). \n";
    return std::string(text.data(), static_cast<size_t>(length));
}
