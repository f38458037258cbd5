#pragma once

#include "scenebuild/SceneBuildOptions.h"

#include <string>
#include <vector>

// Converts the scene in input (glTF, .glb, FBX, OBJ, Collada and what else the importer
// reads) into outputScene and the material file beside it (the name scenecook looks
// for). Both files are written or neither. False with a message that names the file and
// the reason; warnings collect what was converted with losses.
bool buildScene(const std::string& input, const std::string& outputScene, const SceneBuildOptions& options,
                std::string& error, std::vector<std::string>& warnings);
