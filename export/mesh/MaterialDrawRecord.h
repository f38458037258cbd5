#pragma once

#include "foundation/math/Vector3.h"

#include <cstdint>

class Material;

// How one material of a LOD is drawn: filled by the LOD's data exporter, one per material
// in table order, and copied into the LOD's material exporter. The mesh file writer makes
// the vertex and index ranges global and, for static meshes, fills the bounds.
struct MaterialDrawRecord
{
    int32_t alphaMode = 0;  // AlphaMode
    int32_t baseVertexIndex = 0;  // first vertex of the material in the vertex list
    int32_t startIndex = 0;  // first index of the material in the index list
    int32_t indexCount = 0;  // indices to draw (alpha blended: one of the sorted copies)
    int32_t vertexCount = 0;
    Vector3 boundsMin;
    Vector3 boundsMax;
    Material* material = nullptr;  // held by the scene
};

enum AlphaMode : int32_t
{
    AlphaOpaque = 0,
    AlphaBlended = 1,  // the index range holds pre-sorted copies of the triangles
    AlphaTested = 2,
};
