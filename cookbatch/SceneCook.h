#pragma once

// One scene's cook, as a batch edge or a Slurm task runs it.

#include "cookbatch/BatchScene.h"

#include <string>

// Runs scenecook on the scene inside the scene's working directory (its console output
// goes to the cook log there), then records the outcome with the texts of the scene's
// errors file. Only a cook that succeeded and whose outputs are all there gets its
// depfile and stamp; any other removes both, so the next run tries again. True when the
// cook succeeded.
bool cookScene(const BatchScene& scene, const BatchLayout& layout, const std::string& runId, std::string& problem);

// The texts of "<scene name>.errors.txt" beside the scene, one per line, line ends
// dropped; none when there is no such file.
std::vector<std::string> readSceneErrorTexts(const std::filesystem::path& scene);
