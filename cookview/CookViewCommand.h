#pragma once

#include "cookview/PreviewRender.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// What one cookview run was asked to do.
struct CookViewOptions
{
    std::string input;
    std::string png;       // -o: the preview to write
    std::string gltf;      // --gltf: the glTF binary to write
    bool info = false;     // --info: print what the file holds as JSON
    std::string skeleton;  // --skeleton: the skeleton of a skinned mesh or an animation
    std::optional<size_t> geom;  // none: geom 0 in pictures, every geom in glTF
    std::optional<size_t> lod;  // none: every LOD
    bool leaves = false;        // collision meshes: colour by split-tree leaf
    PreviewOptions preview;
};

enum CookViewExit
{
    kExitOk = 0,
    kExitBadInput = 1,    // unreadable or malformed input, or an output that cannot be written
    kExitBadCommand = 2,  // wrong command line
};

// Reads the arguments (without the program name). False with a message for a wrong
// command line; help is set for --help.
bool parseCookViewArguments(const std::vector<std::string>& arguments, CookViewOptions& options, bool& help,
                            std::string& error);

const char* cookViewUsage();

// Runs cookview on the arguments; messages go to errors. Returns the exit status.
int runCookView(const std::vector<std::string>& arguments, std::ostream& output, std::ostream& errors);
