#include "maxplugin/runner/PluginSummary.h"

#include "maxplugin/runner/Latin1Text.h"
#include "maxplugin/runner/RunnerJson.h"

namespace
{

RunnerJson text(const char* value)
{
    return value ? RunnerJson(utf8FromBytes(value)) : RunnerJson(nullptr);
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
    return json.dump(-1, ' ', false, RunnerJson::error_handler_t::replace);
}
