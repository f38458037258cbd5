#pragma once

#include "export/lightmap/UVMapEvents.h"
#include "export/lightmap/UVTypes.h"

#include <cstdint>
#include <span>
#include <vector>

// The largest lightmap side the packer grows to; a mesh that does not fit even there is
// not mapped (its samples alone would take gigabytes).
constexpr uint32_t maxLightmapSide = 8192;

// Sizes every cluster from a common texel density, orders the clusters by their longer
// side (longest first; equal sides keep their order), places them first-fit with a
// 2-texel border, lowering the density by 5 % per failed attempt and doubling the
// lightmap when the density reaches 1. Fills each cluster's rectangle, every corner's
// uv and the occupancy map (cluster order index per texel, -1 free) of the final
// attempt. Clusters need their bounds and the corners their local coordinates.
// `mapping.width`/`height` give the start size (at least 1 each) and receive the final one.
// False when the lightmap would have to grow past maxLightmapSide.
bool packClusters(std::span<UVTriangle> triangles, UVMapping& mapping, UVMapEvents& events);

// The lightmap coordinate of a corner of a placed cluster.
Vector2 lightmapCoordinate(const UVCluster& cluster, const Vector2& local, uint32_t width, uint32_t height);
