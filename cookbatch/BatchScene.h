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
    std::filesystem::path workDirectory;  // under the build folder: Log.txt, debug images, outcome, records
    std::string refusal;  // why scenecook cannot be given this path; empty when it can
};

// Where a batch keeps its files and which scenecook it runs.
struct BatchLayout
{
    std::filesystem::path tree;  // absolute
    std::filesystem::path buildDirectory;  // absolute
    std::filesystem::path sceneCook;  // absolute
};

// Every file ending in ".scene" (any case) below the tree, sorted by name; the build
// folder is passed over when it lies inside the tree. A scene whose path scenecook cannot
// take (a line break, a backslash, which it reads as a folder separator, or more than its
// 500 characters) is listed with its refusal and is never cooked.
std::vector<BatchScene> findScenes(const BatchLayout& layout, std::vector<std::string>& problems);

// A scene's name as a folder name below the build folder: characters that Ninja's files
// cannot carry (and "%") become %XX, so every name maps to its own folder.
std::string workFolderName(const std::string& sceneName);

// The files a scene's cook writes into its working directory.
std::filesystem::path outcomePath(const BatchScene& scene);  // the outcome of the last cook
std::filesystem::path stampPath(const BatchScene& scene);  // present only after a successful cook
std::filesystem::path cookLogPath(const BatchScene& scene);  // scenecook's console output
// What the last successful cook read and wrote, as Ninja reads it: the stamp's depfile.
std::filesystem::path dependencyPath(const BatchScene& scene);

// True when the scene's stamp and its depfile exist, every file the depfile names exists
// and none is newer than the stamp: the rule Ninja's edges follow, so both runners agree.
bool isUpToDate(const BatchScene& scene, const BatchLayout& layout);
