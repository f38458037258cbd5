#pragma once

// The runner's JSON of what a call built in the in-memory host: a node tree and the
// multi-materials the call created.

#include "maxplugin/host/InMemoryHost.h"
#include "maxplugin/runner/RunnerJson.h"

#include <span>

// materials: the call's new multi-materials; a node's "material" indexes this list
// (null for no material or one made by an earlier call).
RunnerJson nodeTreeJson(const HostNode& node, std::span<const HostMaterial* const> materials);

RunnerJson materialJson(const HostMaterial& multi);
