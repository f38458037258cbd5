#pragma once

#include "export/lightmap/UVMapEvents.h"
#include "export/lightmap/UVTypes.h"
#include "foundation/WorkerPool.h"

#include <span>

// The whole lightmap mapping over plain buffers: weld corners, project each triangle onto
// its dominant plane, grow clusters, split sparse ones, compute local coordinates, pack
// (shrinking the density or doubling the lightmap until everything fits), draw the edge
// image and take one sample per texel. `mapping.width`/`height` (at least 1 each) give
// the start size; everything else in `mapping` and the triangles' derived fields is
// rebuilt. False only when the lightmap would have to grow past maxLightmapSide. Workers,
// when given, share the work without changing the result.
bool runUVMapping(std::span<UVTriangle> triangles, UVMapping& mapping, UVMapEvents& events,
                  WorkerPool* workers = nullptr);
