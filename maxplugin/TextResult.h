#pragma once

// The one text buffer every text-returning script function fills and returns: a
// returned text stays valid until the next text-returning call.

#include <cstddef>
#include <span>
#include <string_view>

constexpr size_t kTextResultSize = 16384;

// The whole buffer, cleared to zeros.
std::span<char, kTextResultSize> clearTextResult();

// Copies at most kTextResultSize - 1 bytes of text (up to a first zero byte) into the
// cleared buffer and returns it.
const char* setTextResult(std::string_view text);
