#pragma once

// Name comparison without regard to ASCII case, as the importer compares extensions,
// effect files and texture names.

#include <algorithm>
#include <cctype>
#include <string_view>

inline bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
