#pragma once

#include <cstddef>
#include <string>

// Text results go into the plug-in's shared 16384-byte text buffer, so they hold at
// most 16383 characters and end at their first zero byte.
constexpr size_t kMaxScriptTextLength = 16383;

// text up to its first zero byte, cut to kMaxScriptTextLength characters.
std::string scriptText(std::string text);
