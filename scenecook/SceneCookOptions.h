#pragma once

// scenecook's command line: options around the one scene argument the system defines.

#include <string>

struct SceneCookOptions
{
    std::string scene;  // the first argument that is no option; empty when there is none
    bool help = false;
    bool version = false;
    bool quiet = false;  // the console shows Warning, Error and Assert lines and the results only
    std::string logFile;  // empty: Log.txt in the current directory
    std::string debugDirectory;  // empty: the current directory
    std::string depFile;  // empty: none written
};

// Options may stand anywhere; "--" ends them, so a scene named "-x.scene" can be given.
// Arguments after the scene are ignored, as they always were. False, with error, for an
// unknown option or one without its value.
bool parseSceneCookOptions(int argc, char** argv, SceneCookOptions& options, std::string& error);

extern const char* const kSceneCookUsage;
