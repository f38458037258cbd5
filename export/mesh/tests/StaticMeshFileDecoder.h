/*
 * Decodes static and bundled mesh files in write order, so tests can compare each field with what
 * the exporter was given. decodeMeshFile reads the shared head through readMeshHead, then the
 * alpha-sort word, then every LOD block. Only after all LOD blocks does it read each LOD's
 * material block, and it records where those blocks end. All helpers advance one shared
 * ByteReader, so each must consume exactly its field's bytes or every later field shifts. The
 * EXPECT checks inside flag non-zero reserved fields without stopping the decode.
 */
#pragma once

// Reads mesh files back field by field for the tests (ByteReader throws when the bytes
// end early): the part every kind shares, and the rest of a static or bundled file.

#include "export/mesh/VertexElement.h"
#include "foundation/math/Vector2.h"
#include "foundation/math/Vector3.h"
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

struct DecodedMaterial
{
    uint32_t alphaMode = 0;
    std::string shader;
    std::string technique;
    std::vector<std::string> textures;
    int32_t baseVertex = 0;
    uint32_t startIndex = 0;
    uint32_t indexCount = 0;
    uint32_t vertexCount = 0;
    // partOffset and partSize follow the four range fields in every material.
    uint32_t partOffset = 0;
    uint32_t partSize = 0;
    Vector3 boundsMin;
    Vector3 boundsMax;
};

struct DecodedLod
{
    Vector3 boundsMin;
    Vector3 boundsMax;
    std::vector<std::array<float, 16>> transforms;  // static
    uint32_t partCount = 0;  // bundled: the mesh parts
    std::vector<DecodedMaterial> materials;
};

// From the header to the index data: the same in every kind.
struct DecodedMeshHead
{
    uint32_t version = 0;
    std::vector<uint32_t> lodCounts;
    std::vector<VertexElement> elements;
    int32_t primitiveType = 0;
    int32_t stride = 0;
    std::vector<uint8_t> vertexData;  // stride bytes per vertex
    std::vector<uint16_t> indices;

    // Integer division: trailing bytes short of a full stride are not counted as a vertex.
    size_t vertexCount() const { return vertexData.size() / static_cast<size_t>(stride); }
    template <typename T>
    T vertexField(size_t vertex, size_t offset) const
    {
        T value;
        // memcpy reads a field at any byte offset without alignment demands, and at() throws when
        // the field's first byte lies past the data.
        std::memcpy(&value, &vertexData.at(vertex * static_cast<size_t>(stride) + offset), sizeof(T));
        return value;
    }
};

struct DecodedStaticMesh : DecodedMeshHead
{
    // Read as a single word straight after the index data.
    uint32_t alphaSortDirections = 0;
    std::vector<DecodedLod> lods;  // geoms outer, LODs inner
    size_t shadowBlockOffset = 0;  // where the bytes after the material blocks start
    size_t size = 0;
};

// x, y and z are read into locals first because the evaluation order of constructor arguments is
// unspecified.
inline Vector3 readVector3(testsupport::ByteReader& in)
{
    const float x = in.read<float>();
    const float y = in.read<float>();
    const float z = in.read<float>();
    return Vector3(x, y, z);
}

inline std::string readSizedText(testsupport::ByteReader& in)
{
    return in.readString(static_cast<size_t>(in.read<int32_t>()));
}

inline DecodedLod readStaticLodBlock(testsupport::ByteReader& in)
{
    DecodedLod lod;
    lod.boundsMin = readVector3(in);
    lod.boundsMax = readVector3(in);
    // A static LOD block stores one 4x4 float matrix for each part after the count.
    const uint32_t parts = in.read<uint32_t>();
    for (uint32_t p = 0; p < parts; ++p)
    {
        std::array<float, 16> m;
        for (float& value : m)
            value = in.read<float>();
        lod.transforms.push_back(m);
    }
    return lod;
}

inline DecodedLod readBundledLodBlock(testsupport::ByteReader& in)
{
    DecodedLod lod;
    lod.boundsMin = readVector3(in);
    lod.boundsMax = readVector3(in);
    lod.partCount = in.read<uint32_t>();
    return lod;
}

inline void readMeshHead(testsupport::ByteReader& in, DecodedMeshHead& file)
{
    // The first word, the three words after the version and one byte must be zero, which makes 21
    // bytes before the geom count.
    EXPECT_EQ(in.read<uint32_t>(), 0u);
    file.version = in.read<uint32_t>();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(in.read<uint32_t>(), 0u);
    EXPECT_EQ(in.read<uint8_t>(), 0u);
    const uint32_t geoms = in.read<uint32_t>();
    for (uint32_t g = 0; g < geoms; ++g)
        file.lodCounts.push_back(in.read<uint32_t>());
    const int32_t elements = in.read<int32_t>();
    for (int32_t e = 0; e < elements; ++e)
    {
        VertexElement element;
        // Each element takes 8 bytes: two 16-bit fields followed by four single bytes.
        element.stream = in.read<uint16_t>();
        element.offset = in.read<uint16_t>();
        element.type = in.read<uint8_t>();
        element.method = in.read<uint8_t>();
        element.usage = in.read<uint8_t>();
        element.usageIndex = in.read<uint8_t>();
        file.elements.push_back(element);
    }
    file.primitiveType = in.read<int32_t>();
    file.stride = in.read<int32_t>();
    const uint32_t vertices = in.read<uint32_t>();
    // The count is widened to size_t before multiplying, so the byte total cannot wrap in 32 bits.
    const std::string data = in.readString(size_t(vertices) * static_cast<size_t>(file.stride));
    file.vertexData.assign(data.begin(), data.end());
    const uint32_t indices = in.read<uint32_t>();
    for (uint32_t i = 0; i < indices; ++i)
        file.indices.push_back(in.read<uint16_t>());
}

// One material of a material block; the alpha mode (static, bundled) and the bounds
// (static) only where the kind stores them.
inline DecodedMaterial readMaterial(testsupport::ByteReader& in, bool hasAlphaMode, bool hasBounds)
{
    DecodedMaterial material;
    if (hasAlphaMode)
        material.alphaMode = in.read<uint32_t>();
    material.shader = readSizedText(in);
    material.technique = readSizedText(in);
    const int32_t textures = in.read<int32_t>();
    for (int32_t t = 0; t < textures; ++t)
        material.textures.push_back(readSizedText(in));
    // The range fields follow the textures in a fixed order: base vertex, start, count, vertex
    // count, part offset, part size.
    material.baseVertex = in.read<int32_t>();
    material.startIndex = in.read<uint32_t>();
    material.indexCount = in.read<uint32_t>();
    material.vertexCount = in.read<uint32_t>();
    material.partOffset = in.read<uint32_t>();
    material.partSize = in.read<uint32_t>();
    if (hasBounds)
    {
        material.boundsMin = readVector3(in);
        material.boundsMax = readVector3(in);
    }
    return material;
}

// Bundled files differ in their LOD blocks and have no material bounds.
inline DecodedStaticMesh decodeMeshFile(const std::vector<uint8_t>& bytes, bool bundled)
{
    testsupport::ByteReader in(bytes);
    DecodedStaticMesh file;
    file.size = bytes.size();
    readMeshHead(in, file);
    file.alphaSortDirections = in.read<uint32_t>();
    // All LOD blocks precede all material blocks, so the materials can only be attached once every
    // LOD is known.
    for (uint32_t count : file.lodCounts)
        for (uint32_t l = 0; l < count; ++l)
            file.lods.push_back(bundled ? readBundledLodBlock(in) : readStaticLodBlock(in));
    for (DecodedLod& lod : file.lods)
    {
        const uint32_t materials = in.read<uint32_t>();
        for (uint32_t m = 0; m < materials; ++m)
            lod.materials.push_back(readMaterial(in, true, !bundled));
    }
    // Nothing past the material blocks is decoded; the caller can inspect the remaining bytes from
    // this offset.
    file.shadowBlockOffset = in.position();
    return file;
}

inline DecodedStaticMesh decodeStaticMesh(const std::vector<uint8_t>& bytes)
{
    return decodeMeshFile(bytes, false);
}

inline DecodedStaticMesh decodeBundledMesh(const std::vector<uint8_t>& bytes)
{
    return decodeMeshFile(bytes, true);
}
