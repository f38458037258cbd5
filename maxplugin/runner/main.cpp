// maxbridge-run: loads the maxbridge plug-in library as its host would and runs script
// calls against it, one JSON line in, one JSON line out.

#include "maxplugin/FunctionTable.h"
#include "maxplugin/host/CoreInterface.h"
#include "maxplugin/runner/CallRunner.h"
#include "maxplugin/runner/PluginLoader.h"
#include "maxplugin/runner/PluginSummary.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace
{

constexpr const char* kUsage =
    "usage: maxbridge-run [FILE]\n"
    "       maxbridge-run --describe\n"
    "Loads maxbridge.so from the program's directory and calls the functions of its\n"
    "interface qornmdtOps, one call per line of FILE (standard input without one).\n"
    "A line is a JSON array: the function's name or id, then its arguments in order;\n"
    "strings carry bytes as characters U+0000-U+00FF. Each call prints one JSON line:\n"
    "{\"id\":..,\"status\":..,\"result\":..}. --describe prints the library's entry\n"
    "point values and the interface's function table instead.\n"
    "Exit status: 0 done, 1 the plug-in or FILE cannot be opened, 2 a malformed line.\n";

std::string pluginPath()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path("maxbridge.so") : program.parent_path() / "maxbridge.so").string();
}

} // namespace

int main(int argc, char** argv)
{
    const std::string argument = argc > 1 ? argv[1] : "";
    if (argument == "--help")
    {
        std::cout << kUsage;
        return kRunOk;
    }
    if (argc > 2)
    {
        std::cerr << kUsage;
        return kRunMalformed;
    }

    InMemoryHost host;
    setCoreInterface(&host);
    LoadedPlugin plugin;
    std::string error;
    if (!loadPlugin(pluginPath(), plugin, error))
    {
        std::cerr << "maxbridge-run: " << error << "\n";
        return kRunFailed;
    }
    ScriptInterface* scriptInterface = findCoreInterface(kQornOpsInterfaceId);
    if (!scriptInterface)
    {
        std::cerr << "maxbridge-run: the plug-in publishes no interface qornmdtOps\n";
        stopPlugin(plugin);
        return kRunFailed;
    }

    int status = kRunOk;
    if (argument == "--describe")
        std::cout << pluginSummary(plugin, *scriptInterface) << "\n";
    else if (argument.empty())
        status = runCalls(std::cin, *scriptInterface, host, std::cout, std::cerr);
    else if (std::ifstream calls(argument, std::ios::binary); calls)
        status = runCalls(calls, *scriptInterface, host, std::cout, std::cerr);
    else
    {
        std::cerr << "maxbridge-run: cannot open " << argument << "\n";
        status = kRunFailed;
    }
    stopPlugin(plugin);
    return status;
}
