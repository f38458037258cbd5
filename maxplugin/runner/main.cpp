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

// The usage text goes to standard output for --help, and to standard error after the message about
// a wrong command line.
constexpr const char* kUsage =
    "usage: maxbridge-run [--console stderr|inline] [FILE]\n"
    "       maxbridge-run --describe [--json]\n"
    "Loads maxbridge.so from the program's directory and calls the functions of its\n"
    "interface qornmdtOps, one call per line of FILE (standard input without one).\n"
    "A line is a JSON array: the function's name or id, then its arguments in order;\n"
    "strings carry bytes as characters U+0000-U+00FF. Each call prints one JSON line:\n"
    "{\"id\":..,\"status\":..,\"result\":..}; standard output carries nothing else.\n"
    "  --console stderr  what the plug-in prints goes to standard error (the default)\n"
    "  --console inline  ... into the call's line, as its \"console\" field\n"
    "  --describe        print the library's entry point values and a table of the\n"
    "                    interface's functions instead; with --json, as one JSON line\n"
    "Exit status: 0 done, 1 the plug-in or FILE cannot be opened, 2 a malformed line\n"
    "or a wrong command line.\n";

// Filled by parseOptions. main checks help first, then describe, then whether a file was given.
struct Options
{
    bool help = false;
    bool describe = false;
    bool json = false;
    PluginConsole console = PluginConsole::Errors;
    std::string file;  // empty: standard input
};

// Options may come in any order, and the last --console wins. A word that does not start with '-',
// or that is just "-", is taken as FILE, so "-" names a file called "-" rather than standard
// input.
bool parseOptions(int argc, char** argv, Options& options, std::string& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string word = argv[i];
        if (word == "--help" || word == "-h")
            options.help = true;
        else if (word == "--describe")
            options.describe = true;
        else if (word == "--json")
            options.json = true;
        else if (word == "--console")
        {
            // A --console at the end of the command line reads an empty mode, which fails the
            // check below.
            const std::string mode = i + 1 < argc ? argv[++i] : "";
            if (mode != "stderr" && mode != "inline")
            {
                error = "--console takes stderr or inline";
                return false;
            }
            options.console = mode == "inline" ? PluginConsole::Inline : PluginConsole::Errors;
        }
        else if (word.size() > 1 && word[0] == '-')
        {
            error = "unknown option " + word;
            return false;
        }
        else if (options.file.empty())
            options.file = word;
        else
        {
            error = "one FILE at most";
            return false;
        }
    }
    // These combinations are checked only after all words are read, so --json written before
    // --describe is accepted.
    if (options.json && !options.describe)
        error = "--json goes with --describe";
    else if (options.describe && !options.file.empty())
        error = "--describe reads no FILE";
    // True only when no step set an error.
    return error.empty();
}

// Looks for the library beside the running program, found through the /proc/self/exe link. When
// that link cannot be read, the bare file name goes to dlopen, which then searches for it by the
// dynamic loader's own rules.
std::string pluginPath()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path("maxbridge.so") : program.parent_path() / "maxbridge.so").string();
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    // A wrong command line exits with kRunMalformed, 2, the same status as a malformed call line.
    if (!parseOptions(argc, argv, options, error))
    {
        std::cerr << "maxbridge-run: " << error << "\n" << kUsage;
        return kRunMalformed;
    }
    if (options.help)
    {
        std::cout << kUsage;
        return kRunOk;
    }

    // The host is made the core interface before loadPlugin, which already creates and starts the
    // plug-in object. The script interface is then found through findCoreInterface.
    InMemoryHost host;
    setCoreInterface(&host);
    LoadedPlugin plugin;
    if (!loadPlugin(pluginPath(), plugin, error))
    {
        std::cerr << "maxbridge-run: " << error << "\n";
        return kRunFailed;
    }
    // Every exit after a successful load goes through stopPlugin.
    ScriptInterface* scriptInterface = findCoreInterface(kQornOpsInterfaceId);
    if (!scriptInterface)
    {
        std::cerr << "maxbridge-run: the plug-in publishes no interface qornmdtOps\n";
        stopPlugin(plugin);
        return kRunFailed;
    }

    int status = kRunOk;
    // Describe mode prints and keeps status 0. Otherwise calls come from FILE, opened in binary so
    // its bytes reach runCalls untranslated, or from standard input, and runCalls's result becomes
    // the exit status.
    if (options.describe && options.json)
        std::cout << pluginSummary(plugin, *scriptInterface) << "\n";
    else if (options.describe)
        std::cout << pluginTable(plugin, *scriptInterface);
    else if (options.file.empty())
        status = runCalls(std::cin, *scriptInterface, host, std::cout, std::cerr, options.console);
    else if (std::ifstream calls(options.file, std::ios::binary); calls)
        status = runCalls(calls, *scriptInterface, host, std::cout, std::cerr, options.console);
    else
    {
        std::cerr << "maxbridge-run: cannot open " << options.file << "\n";
        status = kRunFailed;
    }
    stopPlugin(plugin);
    return status;
}
