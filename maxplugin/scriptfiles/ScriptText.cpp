/*
 * Cuts text results at their first zero byte and at the shared buffer limit.
 */
#include "maxplugin/scriptfiles/ScriptText.h"

#include <algorithm>

std::string scriptText(std::string text)
{
    text.resize(std::min({text.size(), text.find('\0'), kMaxScriptTextLength}));
    return text;
}
