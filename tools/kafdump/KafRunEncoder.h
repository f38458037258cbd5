#pragma once

// kafdump's run encoder: splits one component's sample values into runs of at most 126
// frames, exact repeats of six frames or more becoming constant runs.

#include "export/animation/AnimationFile.h"

#include <span>
#include <vector>

// values: the component's value at every frame (not empty). scale: the component's
// scale (kafComponentScale). The runs cover values.size() frames in order.
std::vector<AnimationRun> encodeKafComponent(std::span<const float> values, float scale);
