#pragma once

// The scenes of a raw data tree and where each one's cook keeps its files.

#include <filesystem>
#include <string>
#include <vector>

struct BatchScene
{
    std::filesystem::path scene;  // absolute
    std::filesystem::path material;  // the scene path with the extension "material"
    std::string name;  // the scene's path below the tree, "/" separated
    std::filesystem::path workDirectory;  // under the build folder: Log.txt, debug images, outcome
};

// Where a batch keeps its files and which scenecook it runs.
struct BatchLayout
{
    std::filesystem::path tree;  // absolute
    std::filesystem::path buildDirectory;  // absolute
    std::filesystem::path sceneCook;  // absolute
};

// Every file ending in ".scene" (any case) below the tree, sorted by name; the build
// folder is passed over when it lies inside the tree. Scenes whose path holds a line
// break cannot be named in a build file or a job list: they are left out with a text in
// problems.
std::vector<BatchScene> findScenes(const BatchLayout& layout, std::vector<std::string>& problems);

// The files a scene's cook writes into its working directory.
std::filesystem::path outcomePath(const BatchScene& scene);  // the outcome of the last cook
std::filesystem::path stampPath(const BatchScene& scene);  // present only after a successful cook
std::filesystem::path cookLogPath(const BatchScene& scene);  // scenecook's console output

// True when the scene's stamp exists and is not older than the scene, its material file
// and scenecook: the rule Ninja's edges follow, so both runners agree.
bool isUpToDate(const BatchScene& scene, const std::filesystem::path& sceneCook);
