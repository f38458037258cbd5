#pragma once

#include "scenebuild/SceneBuildOptions.h"

#include <string>
#include <vector>

// The scene file an OUTPUT argument names: OUTPUT itself when it ends in ".scene", else
// OUTPUT with ".scene" appended. False with a message when the scene and its material
// file (the name scenecook looks for) would not be two files side by side.
bool sceneOutputPath(const std::string& output, std::string& scene, std::string& error);

// Converts the scene in input (glTF, .glb, FBX, OBJ, Collada and what else the importer
// reads) into the scene file output names (see sceneOutputPath) and the material file
// beside it; with options.allAnimations, one pair per clip, OUTPUT_CLIP.scene. All files
// are written or none. Before anything is written each tree is checked against what
// scenecook needs, a shortfall being a warning. False with a message that names the file
// and the reason; warnings collect what was converted with losses; written receives the
// scene files, tree each scene's name and its tree (describeTree's lines).
bool buildScene(const std::string& input, const std::string& output, const SceneBuildOptions& options,
                std::string& error, std::vector<std::string>& warnings, std::vector<std::string>* written = nullptr,
                std::vector<std::string>* tree = nullptr);
