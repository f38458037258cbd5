#pragma once

#include "export/lightmap/UVTypes.h"

#include <cstdint>
#include <vector>

// Random test meshes of a few hundred triangles mixing what real levels hold: bumpy
// terrain patches, boxes, thin fans, loose and degenerate triangles, corners welded
// across tiny gaps. `scale` stretches the whole mesh (large scales force the lightmap
// to double). Triangles are made the way UVMapper::addTriangle makes them.
std::vector<UVTriangle> randomMesh(uint32_t seed, float scale);

// A triangle as UVMapper::addTriangle builds it.
UVTriangle makeTriangle(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& n0,
                        const Vector3& n1, const Vector3& n2, int32_t firstIndex = 0, int32_t tag = 0);
