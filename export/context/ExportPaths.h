#pragma once

// Names of the files an export writes, from the scene path (with "/" separators). The
// scene's own directory is kept as given; what the export adds below it is lower-case.

#include <string>

// Everything before the last "/"; "." for a bare file name.
std::string sceneDirectory(const std::string& scenePath);
// The file name without its extension (the text from its last '.').
std::string sceneFileStem(const std::string& scenePath);
// sceneDirectory + "/meshes/".
std::string meshDirectoryFor(const std::string& scenePath);
// meshDirectoryFor + the lower-cased stem + "." + the lower-cased extension.
std::string meshSideFilePath(const std::string& scenePath, const std::string& extension);
