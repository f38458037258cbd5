#pragma once

#include "export/lightmap/UVTypes.h"

#include <cstdint>
#include <span>
#include <vector>

// Cells of the "uvs.tga" debug image: every triangle edge of every cluster drawn from
// its first corner's cell towards its second's (the end cell itself not drawn, a
// zero-length edge draws its one cell); a cell drawn once is 0xFF0000, drawn again
// 0xFFFFFF, never drawn 0. Edges with a corner outside the map are left out.
std::vector<uint32_t> drawClusterEdges(std::span<const UVTriangle> triangles, std::span<const UVCluster> clusters,
                                       uint32_t width, uint32_t height);

// Cells of the "samples.tga" debug image: a colour per sample from its triangle index
// (-1 included), so neighbouring triangles differ.
std::vector<uint32_t> sampleColours(std::span<const LumelSample> samples);
