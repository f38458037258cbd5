#pragma once

#include "foundation/math/Vector2.h"
#include "foundation/math/Vector3.h"

#include <array>
#include <cstdint>

class SceneNode;

// One corner of an output triangle as the mesh data exporters build it; each mesh kind
// fills the fields it uses.
struct ExportVertex
{
    static constexpr unsigned kUvSets = 5;
    // Set 1 starts with this mark: the corner has no second UV set.
    static constexpr float kNoUv = 65535.0f;

    Vector3 position;
    Vector3 normal;  // unit length or zero
    // The corner's vertex colour r, g, b, a; -1 each when the mesh has none for it. The
    // bundled kind reads texture animation codes from it.
    std::array<float, 4> color = {-1, -1, -1, -1};
    std::array<Vector2, kUvSets> uv = {Vector2(), Vector2(kNoUv, 0), Vector2(), Vector2(), Vector2()};
    int32_t uvAnimationType = 0;  // bundled: -1 none, 0 translation, 1 rotation
    Vector3 tangent;
    Vector3 binormal;
    // Who owns the corner besides its part: the bundled kind's bound node, the skinned
    // kind's skin part.
    const SceneNode* boundNode = nullptr;
    int32_t skinPart = 0;
    // Index 0: the part (or the first bone); index 2: 1 when the tangent frame is mirrored.
    std::array<int32_t, 4> blendIndices = {-1, 0, 0, 0};
    // Skinned: the weights of the first and second bone (blend indices 0 and 1).
    std::array<float, 2> blendWeights = {-1.0f, 0.0f};
};
