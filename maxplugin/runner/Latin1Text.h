#pragma once

// The runner carries bytes in JSON strings as characters U+0000-U+00FF, so any byte
// string crosses the JSON text unchanged.

#include <optional>
#include <string>
#include <string_view>

// The bytes the UTF-8 text stands for; nothing when it holds a character above U+00FF
// or is not valid UTF-8.
std::optional<std::string> bytesFromUtf8(std::string_view utf8);

// The UTF-8 text of the bytes, one character per byte.
std::string utf8FromBytes(std::string_view bytes);
