#pragma once

// The runner's loop: one call per input line through the interface's dispatch, one JSON
// line per call on the output.

#include "maxplugin/host/InMemoryHost.h"
#include "maxplugin/host/ScriptInterface.h"

#include <iosfwd>

// Exit status of a run.
constexpr int kRunOk = 0;
constexpr int kRunFailed = 1;      // the plug-in or the call file could not be opened
constexpr int kRunMalformed = 2;   // a line that is no call of the interface

// Where the text the plug-in prints during a call goes: to errors, or into the call's
// line as its "console" field; output carries the JSON lines alone either way.
enum class PluginConsole
{
    Errors,
    Inline,
};

// Runs every line of input; stops at the first malformed line, naming it on errors.
int runCalls(std::istream& input, ScriptInterface& scriptInterface, const InMemoryHost& host, std::ostream& output,
             std::ostream& errors, PluginConsole console = PluginConsole::Errors);
