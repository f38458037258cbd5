#pragma once

#include "export/lightmap/UVTypes.h"
#include "foundation/WorkerPool.h"

#include <cstdint>
#include <string>
#include <vector>

// Gives every triangle of one mesh lod a unique place in a square lightmap and one
// surface sample to every lightmap texel. Feed it with setSize and addTriangle, run map
// once, read the corners' uv back and write the samples with saveSamples. map prints its
// progress to the console and the log and writes the "uvs.tga" and "samples.tga" debug
// images into the current directory.
class UVMapper
{
public:
    // Stores the lightmap size and forgets all triangles and any earlier mapping. A side
    // of 0 (a small configured size halved per lod can reach it) is raised to 1, from
    // where mapping doubles the lightmap as far as the triangles need.
    void setSize(uint32_t width, uint32_t height);

    // Appends a triangle (positions and normals copied). Its face normal is the unit
    // normal of (p0 - p1) x (p0 - p2), or n0 when the triangle is degenerate.
    void addTriangle(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& n0, const Vector3& n1,
                     const Vector3& n2, int32_t firstIndex, int32_t tag);

    // True once map has run.
    bool isMapped() const { return m_mapped; }

    // Maps the triangles. False only when they would need a lightmap larger than
    // 8192 x 8192 texels (then nothing is usable and no debug image is written). Workers,
    // when given, share the work; the result is the same.
    bool map(WorkerPool* workers = nullptr);

    size_t getTriangleCount() const { return m_triangles.size(); }
    const UVTriangle& getTriangle(size_t index) const { return m_triangles[index]; }

    // Lightmap size; after map the final one (doubling changes it).
    uint32_t getWidth() const { return m_mapping.width; }
    uint32_t getHeight() const { return m_mapping.height; }
    const UVMapping& getMapping() const { return m_mapping; }

    // Writes the ".samp" file (replacing an existing one only once the new one is
    // complete). False, with the reason logged, when it cannot be written.
    bool saveSamples(const std::string& path) const;

private:
    std::vector<UVTriangle> m_triangles;
    UVMapping m_mapping;
    bool m_mapped = false;
};
