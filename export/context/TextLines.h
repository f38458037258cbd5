#pragma once

#include <string>

// Every entry followed by "\r\n", in iteration order: the text files the export writes
// (manifest, error list) are made this way.
template <typename Range>
std::string joinLinesCrLf(const Range& lines)
{
    std::string text;
    for (const std::string& line : lines)
    {
        text += line;
        text += "\r\n";
    }
    return text;
}
