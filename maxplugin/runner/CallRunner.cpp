/*
 * Runs script calls line by line. Each non-blank input line is parsed against the interface's
 * function table and invoked, with the plug-in's standard output sent either into a buffer or to
 * the error stream. Each call is answered with one JSON line holding the id, the status, any
 * result, the multi-materials the call added to the host, and in inline mode the captured console
 * text. The first malformed line ends the run with kRunMalformed, and answers already written stay
 * written.
 */
#include "maxplugin/runner/CallRunner.h"

#include "maxplugin/runner/CallLine.h"
#include "maxplugin/runner/Latin1Text.h"
#include "maxplugin/runner/SceneJson.h"

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

bool isBlank(const std::string& line)
{
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

// A null text or a null node becomes JSON null. A node is serialized together with the materials
// this call created.
RunnerJson resultJson(const ScriptValue& result, std::span<const HostMaterial* const> materials)
{
    switch (result.type)
    {
    case ScriptType::Int:
        return result.integer;
    case ScriptType::Float:
        return static_cast<float>(result.real);
    case ScriptType::String:
        return result.text ? RunnerJson(utf8FromBytes(result.text)) : RunnerJson(nullptr);
    case ScriptType::Node:
        return result.node ? nodeTreeJson(*result.node, materials) : RunnerJson(nullptr);
    }
    return nullptr;
}

// Marks a result the dispatch did not load.
constexpr auto kNoResult = static_cast<ScriptType>(-1);

// While it lives, what the plug-in prints on its console (the standard output stream)
// goes to another stream buffer.
class ConsoleRedirect
{
public:
    // The constructor installs the new buffer and keeps the old one, and the destructor puts the
    // old one back, so std::cout is restored when the scope ends, even if an exception leaves it.
    // Copying is deleted so that the restore happens only once.
    explicit ConsoleRedirect(std::streambuf* target) : m_previous(std::cout.rdbuf(target)) {}
    ~ConsoleRedirect() { std::cout.rdbuf(m_previous); }
    ConsoleRedirect(const ConsoleRedirect&) = delete;
    ConsoleRedirect& operator=(const ConsoleRedirect&) = delete;

private:
    std::streambuf* m_previous;
};

} // namespace

int runCalls(std::istream& input, ScriptInterface& scriptInterface, const InMemoryHost& host, std::ostream& output,
             std::ostream& errors, PluginConsole console)
{
    std::string line;
    // Blank lines are counted too, so error messages give the line's place in the input.
    for (int number = 1; std::getline(input, line); ++number)
    {
        if (isBlank(line))
            continue;
        CallLine call;
        std::string problem;
        if (!parseCallLine(line, scriptInterface.functions(), call, problem))
        {
            errors << "maxbridge-run: line " << number << ": " << problem << "\n";
            return kRunMalformed;
        }

        // Entries at or past this index after the call are taken as the materials the call
        // created.
        const size_t materialsBefore = host.multiMaterials().size();
        ScriptValue result;
        result.type = kNoResult;
        std::ostringstream printed;
        int status = 0;
        {
            // In the other mode, the plug-in's output goes straight to the error stream.
            const ConsoleRedirect redirect(console == PluginConsole::Inline ? printed.rdbuf() : errors.rdbuf());
            status = scriptInterface.invoke(call.functionId, result, call.arguments);
            // Flushing inside the scope pushes any buffered text into the target before the
            // redirect is undone.
            std::cout.flush();
        }

        std::vector<const HostMaterial*> materials;
        for (size_t i = materialsBefore; i < host.multiMaterials().size(); ++i)
            materials.push_back(host.multiMaterials()[i].get());

        RunnerJson json;
        json["id"] = call.functionId;
        json["status"] = status;
        // A result the dispatch never loaded gets no key, unlike a loaded null text or node, which
        // gives JSON null.
        if (result.type != kNoResult)
            json["result"] = resultJson(result, materials);
        if (!materials.empty())
        {
            RunnerJson list = RunnerJson::array();
            for (const HostMaterial* material : materials)
                list.push_back(materialJson(*material));
            json["materials"] = std::move(list);
        }
        if (console == PluginConsole::Inline)
            json["console"] = utf8FromBytes(printed.str());
        // The replace handler substitutes invalid UTF-8 instead of throwing. std::endl flushes, so
        // each answer can be read as soon as its call finishes.
        output << json.dump(-1, ' ', false, RunnerJson::error_handler_t::replace) << std::endl;
    }
    return kRunOk;
}
