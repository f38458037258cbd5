#pragma once

#include "export/lightmap/UVTypes.h"

#include <cstdint>
#include <span>
#include <string>

// How often each cell of the "uvs.tga" debug image is drawn (0, 1, or 2 for twice or
// more) when every triangle edge of every cluster is drawn from its first corner's cell
// towards its second's (the end cell itself not drawn, a zero-length edge draws its one
// cell). Edges with a corner outside the map are left out.
LargeBuffer<uint8_t> drawClusterEdges(std::span<const UVTriangle> triangles, std::span<const UVCluster> clusters,
                                      uint32_t width, uint32_t height);

// The "uvs.tga" colour of a cell drawn that often: 0, 0xFF0000 once, 0xFFFFFF again.
uint32_t edgeColour(uint8_t draws);

// The "samples.tga" colour of a sample from its triangle index (-1 included), so
// neighbouring triangles differ.
uint32_t sampleColour(int32_t triangle);

// The debug images, written as 32-bit TGA files; false with the reason in `error`.
bool writeEdgeImage(const std::string& path, uint32_t width, uint32_t height, std::span<const uint8_t> draws,
                    std::string& error);
bool writeSampleImage(const std::string& path, uint32_t width, uint32_t height, std::span<const LumelSample> samples,
                      std::string& error);
