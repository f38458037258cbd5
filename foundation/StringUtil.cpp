/*
 * Case folding and case-insensitive comparison, all going through one byte-wise lowering function.
 */
#include "foundation/StringUtil.h"

#include <cctype>

namespace
{
char lowerChar(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    // The byte is taken as unsigned so that values from 128 up are valid for std::tolower.
    switch (byte)
    {
    case 0xC5: // Å
    case 0xC4: // Ä
    case 0xD6: // Ö
    case 0xDC: // Ü
    case 0xC9: // É
        return static_cast<char>(byte + 0x20);
    default:
        return static_cast<char>(std::tolower(byte));
    }
}
} // namespace

bool equalsIgnoreCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (lowerChar(a[i]) != lowerChar(b[i]))
            return false;
    }
    return true;
}

bool equalsIgnoreCase(const std::string& a, const std::string& b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        const bool endA = i >= a.size();
        const bool endB = i >= b.size();
        // At the first position where one name has ended, the two match only if both have ended:
        // "ab" against "abc" with n = 5 is false, "ab" against "AB" is true.
        if (endA || endB)
            return endA && endB;
        if (lowerChar(a[i]) != lowerChar(b[i]))
            return false;
    }
    return true;
}

void toLower(std::string& text)
{
    for (char& c : text)
        c = lowerChar(c);
}

std::string toLowerCopy(const std::string& text)
{
    std::string copy = text;
    toLower(copy);
    return copy;
}
