#pragma once

// What a loaded plug-in tells its host: the entry points' values, its class and the
// function table of its script interface, as one JSON line or as a table for people.

#include "maxplugin/host/ScriptInterface.h"
#include "maxplugin/runner/PluginLoader.h"

#include <string>

std::string pluginSummary(const LoadedPlugin& plugin, const ScriptInterface& scriptInterface);

// The library, its interface, then one row per function: id, name, parameters as
// "type name" and the result type.
std::string pluginTable(const LoadedPlugin& plugin, const ScriptInterface& scriptInterface);
