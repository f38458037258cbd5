#pragma once

#include "export/lightmap/UVTypes.h"

#include <array>
#include <span>
#include <string>
#include <vector>

// The lightmap mapping exactly as the algorithm is written: linear weld search, cluster
// growth over all later triangles, cell-by-cell window search, a rasteriser that takes
// every thousandth-of-a-row step, and every texel tested against every triangle. Slow,
// and the yardstick for the fast mapper. `events` receives one text per report.
// Same contract as runUVMapping.
bool referenceUVMapping(std::vector<UVTriangle>& triangles, UVMapping& mapping, std::vector<std::string>& events);

// The rasteriser's written walk, t advanced step by step; marks `value` into a
// width x height cell array, clipped to it, and reports "fel1"/"fel2" once per triangle.
void referenceRasterize(const std::array<Vector2, 3>& uv, uint32_t width, uint32_t height, std::span<int32_t> cells,
                        int32_t value, std::vector<std::string>& events);
