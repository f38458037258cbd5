/*
 * Renders a loaded plug-in and its script interface in two ways. pluginSummary builds an ordered
 * RunnerJson object of the entry point values, the class descriptor and the interface's functions
 * and enumerations, then dumps it as one line. pluginTable writes aligned text rows instead. Both
 * dereference plugin.descriptor, so they need a plug-in that loadPlugin accepted. Byte strings
 * from the plug-in pass through utf8FromBytes, so each byte reaches the text as one character.
 */
#include "maxplugin/runner/PluginSummary.h"

#include "maxplugin/runner/Latin1Text.h"
#include "maxplugin/runner/RunnerJson.h"

#include <algorithm>
#include <cstdio>

namespace
{

// Keeps a null C string apart from an empty one: null becomes JSON null, and anything else becomes
// its bytes as UTF-8.
RunnerJson text(const char* value)
{
    return value ? RunnerJson(utf8FromBytes(value)) : RunnerJson(nullptr);
}

// A value outside the four named cases prints as "?".
const char* typeName(ScriptType type)
{
    switch (type)
    {
    case ScriptType::Float:
        return "float";
    case ScriptType::Int:
        return "int";
    case ScriptType::String:
        return "string";
    case ScriptType::Node:
        return "node";
    }
    return "?";
}

// Prints eight upper-case hex digits with leading zeros, so 0x1F prints as 0x0000001F.
std::string hex(unsigned long value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08lX", value);
    return text;
}

// Pads with spaces up to width but never cuts: padded("id", 4) gives "id  ", and a longer text
// comes back whole.
std::string padded(std::string text, size_t width)
{
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

} // namespace

std::string pluginSummary(const LoadedPlugin& plugin, const ScriptInterface& scriptInterface)
{
    RunnerJson json;
    json["description"] = utf8FromBytes(plugin.description);
    json["classes"] = plugin.classCount;
    json["version"] = plugin.version;

    const ClassDescriptor& descriptor = *plugin.descriptor;
    RunnerJson classJson;
    classJson["name"] = text(descriptor.className());
    classJson["category"] = text(descriptor.category());
    classJson["internalName"] = text(descriptor.internalName());
    classJson["public"] = descriptor.isPublic();
    classJson["superClassId"] = descriptor.superClassId();
    classJson["classId"] = RunnerJson::array({descriptor.classId().a, descriptor.classId().b});
    json["class"] = std::move(classJson);

    RunnerJson interfaceJson;
    interfaceJson["name"] = std::string(scriptInterface.internalName());
    interfaceJson["id"] = RunnerJson::array({scriptInterface.interfaceId().a, scriptInterface.interfaceId().b});
    interfaceJson["flags"] = scriptInterface.flags();
    RunnerJson functions = RunnerJson::array();
    for (const ScriptFunctionDef& function : scriptInterface.functions())
    {
        RunnerJson entry;
        entry["id"] = function.id;
        entry["name"] = std::string(function.name);
        // The result and parameter types go out as their enum numbers here, while pluginTable
        // prints their names.
        entry["result"] = static_cast<int>(function.result);
        RunnerJson parameters = RunnerJson::array();
        for (const ScriptParameterDef& parameter : function.parameters)
            parameters.push_back(RunnerJson::array({std::string(parameter.name), static_cast<int>(parameter.type)}));
        entry["parameters"] = std::move(parameters);
        functions.push_back(std::move(entry));
    }
    interfaceJson["functions"] = std::move(functions);
    RunnerJson enumerations = RunnerJson::array();
    for (const ScriptEnumDef& enumeration : scriptInterface.enumerations())
    {
        RunnerJson entries = RunnerJson::array();
        for (const ScriptEnumEntry& entry : enumeration.entries)
            entries.push_back(RunnerJson::array({std::string(entry.name), entry.value}));
        enumerations.push_back({{"id", enumeration.id}, {"entries", std::move(entries)}});
    }
    interfaceJson["enumerations"] = std::move(enumerations);
    json["interface"] = std::move(interfaceJson);
    // An indent of -1 keeps the summary on one line. The replace handler turns invalid UTF-8, as
    // in names copied without conversion, into replacement characters instead of throwing.
    return json.dump(-1, ' ', false, RunnerJson::error_handler_t::replace);
}

std::string pluginTable(const LoadedPlugin& plugin, const ScriptInterface& scriptInterface)
{
    std::string text = "library:   " + utf8FromBytes(plugin.description) + ", version " + hex(plugin.version) + ", " +
                       std::to_string(plugin.classCount) + " class\n";
    const ClassDescriptor& descriptor = *plugin.descriptor;
    // The class line is left out when the descriptor gives no name.
    if (descriptor.className())
        text += "class:     " + utf8FromBytes(descriptor.className()) + "\n";
    text += "interface: " + std::string(scriptInterface.internalName()) + " (" + hex(scriptInterface.interfaceId().a) +
            ", " + hex(scriptInterface.interfaceId().b) + ")\n\n";

    // The name column is at least as wide as its heading "function" (8) and grows to the longest
    // function name, so the rows line up.
    size_t nameWidth = 8;
    for (const ScriptFunctionDef& function : scriptInterface.functions())
        nameWidth = std::max(nameWidth, function.name.size());
    text += " id  " + padded("function", nameWidth) + "  result  parameters\n";
    for (const ScriptFunctionDef& function : scriptInterface.functions())
    {
        std::string parameters;
        for (const ScriptParameterDef& parameter : function.parameters)
            parameters += (parameters.empty() ? "" : ", ") + std::string(typeName(parameter.type)) + " " +
                          std::string(parameter.name);
        char id[8];
        // Right-aligns the id in three places: 7 prints as "  7".
        std::snprintf(id, sizeof(id), "%3d", function.id);
        // The result column is padded to 6, the width of both "result" and "string".
        text += std::string(id) + "  " + padded(std::string(function.name), nameWidth) + "  " +
                padded(typeName(function.result), 6) + "  " + parameters + "\n";
    }
    return text;
}
