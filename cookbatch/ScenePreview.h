#pragma once

// The pictures and facts of one cooked scene for the batch report, made by cookview from
// the files the cook wrote, into the scene's working directory.

#include "cookbatch/BatchScene.h"

#include <filesystem>
#include <string>
#include <vector>

// <workdir>/preview/: thumbnail.png, the detail pictures and facts.json.
std::filesystem::path previewDirectory(const BatchScene& scene);
// Present once the previews of the scene's last cook are made.
std::filesystem::path previewStampPath(const BatchScene& scene);

// The files a cook of the scene writes that exist now: the mesh, collision, sample,
// skeleton and animation files, the object template scripts and the manifest by their
// names, and the object-space normal maps ("_os.dds") below the scene's folder.
std::vector<std::filesystem::path> sceneOutputs(const BatchScene& scene);

// Runs cookview on the scene's outputs: a thumbnail of its main picture (the mesh, else
// the skeleton, else the collision mesh), a picture of each LOD set, collision mesh,
// lightmap layout and normal map, and facts.json with every output's size and what
// cookview's --info tells of it; then the stamp. A picture cookview cannot make is left
// out; false with problem only when the folder or the facts cannot be written.
bool previewScene(const BatchScene& scene, const std::filesystem::path& cookView, std::string& problem);
