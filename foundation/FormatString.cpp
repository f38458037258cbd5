/*
 * Formats printf-style text into a 4096-byte stack buffer, and formats doubles with std::to_chars
 * in fixed or general notation. A message of 4096 characters or more, or a formatting error,
 * yields a fixed warning text instead of a cut message.
 */
#include "foundation/FormatString.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cstdarg>
#include <cstdio>

namespace
{

std::string numberText(double value, std::chars_format format, int precision)
{
    // The longest fixed text of a double: 309 integer digits, a sign, a point and the
    // decimals.
    std::array<char, 512> text;
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value, format, precision);
    assert(error == std::errc());
    return std::string(text.data(), end);
}

} // namespace

std::string formatString(const char* format, ...)
{
    std::array<char, 4096> text;
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    // vsnprintf reports the full length wanted; 4096 or more means the text did not fit with its
    // terminator.
    if (length < 0 || length >= static_cast<int>(text.size()))
        return "WARNING: The original message was too long for formatString(). \n";
    return std::string(text.data(), static_cast<size_t>(length));
}

std::string formatFixed(double value, int decimals)
{
    assert(decimals >= 0 && decimals <= 100);
    return numberText(value, std::chars_format::fixed, decimals);
}

std::string formatGeneral(double value)
{
    // Six significant digits in general notation: 1234567.0 gives "1.23457e+06".
    return numberText(value, std::chars_format::general, 6);
}
