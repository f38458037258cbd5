#pragma once

#include "export/lightmap/UVTypes.h"

#include <string>
#include <vector>

// The lightmap mapping exactly as the algorithm is written: linear weld search, cluster
// growth over all later triangles, cell-by-cell window search, a rasteriser that takes
// every thousandth-of-a-row step, and every texel tested against every triangle. Slow,
// and the yardstick for the fast mapper. `events` receives one text per report.
// Same contract as runUVMapping.
bool referenceUVMapping(std::vector<UVTriangle>& triangles, UVMapping& mapping, std::vector<std::string>& events);
