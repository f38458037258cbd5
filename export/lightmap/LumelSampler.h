#pragma once

#include "export/lightmap/UVTypes.h"
#include "foundation/WorkerPool.h"

#include <cstdint>
#include <span>
#include <vector>

// One surface sample per lightmap texel. For every cluster in order and every texel of
// its rectangle, the texel centre P (spread evenly over the cluster's plane bounds) is
// looked up among the cluster's triangles: the first triangle containing P gives an
// interpolated sample; else the first corner in the texel's square [P, P + step] gives
// its own position and normal; else the first triangle edge crossing a side of the
// square (bottom, left, right, top) gives the point where it crosses; else the texel
// keeps what it had. Each pass visits only texels near each triangle, corner or edge,
// with margins that cover float rounding, so the result equals testing every texel
// against every triangle. Returns the number of inside and corner samples. With workers,
// bands of rows are sampled side by side, with the same result.
uint64_t sampleClusters(std::span<const UVTriangle> triangles, std::span<const UVCluster> clusters,
                        uint32_t width, uint32_t height, LargeBuffer<LumelSample>& samples,
                        WorkerPool* workers = nullptr);
