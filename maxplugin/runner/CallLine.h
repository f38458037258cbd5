#pragma once

// One line of the runner's input: a JSON array of the function's name (or id) and its
// arguments in table order.

#include "maxplugin/host/ScriptInterface.h"

#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct CallLine
{
    int functionId = 0;
    std::vector<ScriptValue> arguments;
    std::deque<std::string> texts;  // the bytes the text arguments point at
};

// False, with what was wrong, when the line is not JSON, names no function of the table,
// or its arguments do not match the function's parameters in count or types. An id
// outside the table is passed on with its arguments as they are, for the dispatch to
// refuse.
bool parseCallLine(std::string_view line, std::span<const ScriptFunctionDef> functions, CallLine& call,
                   std::string& error);
