#pragma once

// Assembles a glTF 2.0 binary: the JSON document (nlohmann-json) and one binary buffer
// that every accessor and embedded image points into.

#include "foundation/math/Vector2.h"
#include "foundation/math/Vector3.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class GlbBuilder
{
public:
    GlbBuilder();

    nlohmann::json& document() { return m_document; }

    // Each add appends the values as a buffer view and an accessor and returns the
    // accessor's index. Positions carry the min and max glTF asks of them.
    int addPositions(std::span<const Vector3> values);
    int addVectors(std::span<const Vector3> values);
    int addUvs(std::span<const Vector2> values);
    int addVec4(std::span<const std::array<float, 4>> values);
    int addJoints(std::span<const std::array<uint16_t, 4>> values);
    int addMatrices(std::span<const std::array<float, 16>> values);
    int addScalars(std::span<const float> values, bool withBounds);
    int addIndices(std::span<const uint32_t> values);
    // An embedded PNG; returns the image's index.
    int addPngImage(const std::string& name, std::span<const uint8_t> png);

    // Appends item to the named top-level array and returns its index.
    int append(const char* array, nlohmann::json item);

    // The GLB container: header, JSON chunk, binary chunk. False when it passes the
    // format's 4 GiB.
    bool encode(std::vector<uint8_t>& bytes, std::string& error) const;

private:
    int addView(const void* data, size_t bytes, int target);
    int addAccessor(int view, int componentType, size_t count, const char* type);

    nlohmann::json m_document;
    std::vector<uint8_t> m_binary;
};

// A point, normal or direction of the scene files' frame (y up, left-handed) in glTF's
// (y up, right-handed): z mirrored.
inline Vector3 toGltfFrame(const Vector3& v)
{
    return {v.x, v.y, -v.z};
}

// A row-vector matrix of the scene files' frame as glTF's column-major matrix of its
// frame: transposed (which column-major storage undoes) and mirrored in z.
std::array<float, 16> toGltfMatrix(const std::array<float, 16>& rowMajor);
