/*
 * Converts between byte strings and UTF-8 text in which each byte is one character from U+0000 to
 * U+00FF. bytesFromUtf8 reverses utf8FromBytes, so any byte string survives a round trip through
 * JSON text.
 */
#include "maxplugin/runner/Latin1Text.h"

std::optional<std::string> bytesFromUtf8(std::string_view utf8)
{
    std::string bytes;
    for (size_t i = 0; i < utf8.size(); ++i)
    {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80)
        {
            bytes += static_cast<char>(lead);
            continue;
        }
        // Characters up to U+00FF take the two-byte form C2 xx or C3 xx.
        if ((lead != 0xC2 && lead != 0xC3) || i + 1 >= utf8.size())
            return std::nullopt;
        const auto next = static_cast<unsigned char>(utf8[++i]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        // The lead's low two bits and the continuation's six bits make the byte: C3 A9 gives (0x03
        // << 6) | 0x29 = 0xE9.
        bytes += static_cast<char>(((lead & 0x03) << 6) | (next & 0x3F));
    }
    return bytes;
}

std::string utf8FromBytes(std::string_view bytes)
{
    std::string utf8;
    utf8.reserve(bytes.size());
    for (const char c : bytes)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
        {
            utf8 += c;
            continue;
        }
        // The top two bits of the byte pick lead C2 or C3: 0xE9 gives C3 A9.
        utf8 += static_cast<char>(0xC0 | (byte >> 6));
        utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
    return utf8;
}
