#pragma once

#include <cstdint>
#include <string_view>

// A 5x7 pixel font for captions: digits, letters (lower case drawn as upper case) and
// a little punctuation; other characters draw as a blank cell.
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kGlyphAdvance = 6;

// Rows of the glyph from the top, bit 4 the leftmost pixel.
const uint8_t* glyphRows(char c);

// Width in pixels of text drawn at the given scale.
inline int textWidth(std::string_view text, int scale)
{
    return static_cast<int>(text.size()) * kGlyphAdvance * scale;
}
