/*
 * Holds the single static text buffer that every text result is copied into.
 */
#include "maxplugin/TextResult.h"

#include <algorithm>
#include <array>

namespace
{
std::array<char, kTextResultSize> g_textResult{};
}

std::span<char, kTextResultSize> clearTextResult()
{
    g_textResult.fill(0);
    return g_textResult;
}

const char* setTextResult(std::string_view text)
{
    std::span<char, kTextResultSize> buffer = clearTextResult();
    // Example: a 20000-byte text keeps its first 16383 bytes, and the cleared last byte stays zero
    // as the terminator.
    const size_t length = std::min(text.size(), kTextResultSize - 1);
    std::copy_n(text.data(), length, buffer.data());
    return buffer.data();
}
