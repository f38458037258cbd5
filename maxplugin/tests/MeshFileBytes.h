/*
 * TestMeshFile describes a mesh in plain fields, and bytes() serializes it in the order the reader
 * expects. That order is a 29-byte header ending in the geom and per-geom LOD counts, the vertex
 * declaration built by declaration(), the vertex records and the 16-bit index list. After these
 * come one bounds-and-transform block per LOD, then the material lists of all LODs in the same
 * geom-then-LOD order. kind and version decide which optional pieces are written, so one
 * description yields static, bundled or skinned images of old or new versions. Every value is
 * copied as its raw bytes, in the host's byte order.
 */
#pragma once

// Builds mesh file images of every kind and version the importer reads, straight in the
// file's layout, for the importer's tests.

#include "export/mesh/VertexElement.h"
#include "maxplugin/import/MeshKind.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// One vertex as bytes() writes it. uvs must hold at least uvSets entries, because bytes() reads
// them with at() and throws std::out_of_range otherwise; entries past uvSets are ignored.
struct TestVertex
{
    std::array<float, 3> position{};
    std::array<float, 3> normal{};
    std::vector<std::array<float, 2>> uvs;  // one per UV set of the file
    // Written as the first byte of a four-byte color element; the importer tests group triangles
    // by this value.
    uint8_t blendIndex = 0;
};

struct TestMaterial
{
    std::string effect = "StaticMesh.fx";
    std::string technique = "Base";
    std::vector<std::string> textures;
    // Signed offset applied to this material's indexes; with firstIndex and indexCount it selects
    // a slice of the shared index list.
    int32_t baseVertex = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// Only skinned images write skinParts; the other kinds ignore it.
struct TestLod
{
    std::vector<TestMaterial> materials;
    std::vector<std::vector<int32_t>> skinParts;  // bone ids of each skin part (skinned)
};

struct TestMeshFile
{
    MeshKind kind = MeshKind::Static;
    // Versions below 10 add extra fields to each LOD block, and static images from version 11 on
    // add bounds to each material.
    uint32_t version = 11;
    // Written unchanged; the importer reports 4 as TRIANGLELIST.
    int32_t primitiveType = 4;
    // Number of texture-coordinate elements per vertex, given usage indexes 0, 1, and so on.
    size_t uvSets = 1;
    std::vector<TestVertex> vertices;
    std::vector<uint16_t> indices;
    // Outer vector per geom, inner vector per LOD; the header holds both counts, and each LOD gets
    // its own block and material list.
    std::vector<std::vector<TestLod>> geoms;

    // Builds the declaration in the same order bytes() writes each vertex, and returns the stride
    // through the out parameter. Each element's offset is the sum of the sizes before it, and the
    // end marker adds nothing. E.g. a skinned vertex with one UV set is 12 + 12 + 4 + 4 + 8 + 12 =
    // 52 bytes, with seven entries counting the end marker.
    std::vector<VertexElement> declaration(int32_t& stride) const
    {
        std::vector<VertexElement> elements;
        uint16_t offset = 0;
        auto add = [&](uint8_t type, uint8_t usage, uint8_t usageIndex) {
            elements.push_back({0, offset, type, 0, usage, usageIndex});
            offset = static_cast<uint16_t>(offset + vertexElementSize(type));
        };
        add(VertexFloat3, UsagePosition, 0);
        add(VertexFloat3, UsageNormal, 0);
        if (kind == MeshKind::Skinned)
            add(VertexFloat1, UsageBlendWeight, 0);
        add(VertexColor, UsageBlendIndices, 0);
        for (size_t set = 0; set < uvSets; ++set)
            add(VertexFloat2, UsageTexCoord, static_cast<uint8_t>(set));
        add(VertexFloat3, UsageTangent, 0);
        elements.push_back(kVertexDeclarationEnd);
        // For a static file with one UV set this is 48, the value the reader checks against the
        // declaration.
        stride = offset;
        return elements;
    }

    std::vector<uint8_t> bytes() const
    {
        std::vector<uint8_t> out;
        // Appends the object bytes of any value, so arrays and VertexElement records go out whole,
        // in their in-memory layout.
        auto put = [&out](const auto& value) {
            const auto* raw = reinterpret_cast<const uint8_t*>(&value);
            out.insert(out.end(), raw, raw + sizeof(value));
        };
        // Text is an int32 length followed by the characters, with no terminator.
        auto putText = [&](const std::string& text) {
            put(static_cast<int32_t>(text.size()));
            out.insert(out.end(), text.begin(), text.end());
        };
        // A zero word, the version, three zero words and a zero byte make up the first 21 bytes,
        // so the geom count lands at offset 21.
        put(uint32_t(0));
        put(version);
        for (int i = 0; i < 3; ++i)
            put(uint32_t(0));
        put(uint8_t(0));
        // With one geom, its LOD count sits at offset 25, which brings the header to 29 bytes.
        put(static_cast<uint32_t>(geoms.size()));
        for (const auto& geom : geoms)
            put(static_cast<uint32_t>(geom.size()));
        int32_t stride = 0;
        const std::vector<VertexElement> elements = declaration(stride);
        // The element count includes the end marker, so a static file with one UV set writes 6
        // here, at offset 29.
        put(static_cast<int32_t>(elements.size()));
        for (const VertexElement& element : elements)
            put(element);
        put(primitiveType);
        put(stride);
        put(static_cast<uint32_t>(vertices.size()));
        for (const TestVertex& vertex : vertices)
        {
            put(vertex.position);
            put(vertex.normal);
            // Skinned vertices get a blend weight of 1.0 right after the normal.
            if (kind == MeshKind::Skinned)
                put(1.0f);
            // The blend index goes in the first byte of the color element; the other three bytes
            // stay zero.
            put(std::array<uint8_t, 4>{vertex.blendIndex, 0, 0, 0});
            for (size_t set = 0; set < uvSets; ++set)
                put(vertex.uvs.at(set));
            // Every vertex gets the same tangent (1, 0, 0).
            put(std::array<float, 3>{1, 0, 0});
        }
        put(static_cast<uint32_t>(indices.size()));
        for (uint16_t index : indices)
            put(index);
        // Only non-skinned images have a word after the index list; in skinned images the LOD
        // blocks follow the indexes directly.
        if (kind != MeshKind::Skinned)
            put(uint32_t(8));
        for (const auto& geom : geoms)
            for (const TestLod& lod : geom)
            {
                // Every LOD's bounds are the box from -1 to 1 on each axis.
                for (float bound : {-1.f, -1.f, -1.f, 1.f, 1.f, 1.f})
                    put(bound);
                // Versions below 10 add two floats and a word to each LOD block.
                if (version < 10)
                {
                    put(0.5f);
                    put(0.25f);
                    put(uint32_t(7));
                }
                const std::array<float, 16> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
                // Static writes one transform as a count of 1 plus an identity matrix, bundled
                // writes the count 1 alone, and skinned writes the part count, then for each part
                // its bone count and, per bone, its id and an identity matrix.
                if (kind == MeshKind::Static)
                {
                    put(uint32_t(1));
                    put(identity);
                }
                else if (kind == MeshKind::Bundled)
                    put(uint32_t(1));
                else
                {
                    put(static_cast<uint32_t>(lod.skinParts.size()));
                    for (const auto& bones : lod.skinParts)
                    {
                        put(static_cast<uint32_t>(bones.size()));
                        for (int32_t bone : bones)
                        {
                            put(bone);
                            put(identity);
                        }
                    }
                }
            }
        // The material lists come only after the blocks of all LODs, in the same order.
        for (const auto& geom : geoms)
            for (const TestLod& lod : geom)
            {
                put(static_cast<uint32_t>(lod.materials.size()));
                for (const TestMaterial& material : lod.materials)
                {
                    // Non-skinned materials start with a zero word.
                    if (kind != MeshKind::Skinned)
                        put(uint32_t(0));
                    putText(material.effect);
                    putText(material.technique);
                    put(static_cast<int32_t>(material.textures.size()));
                    for (const std::string& texture : material.textures)
                        putText(texture);
                    put(material.baseVertex);
                    put(material.firstIndex);
                    put(material.indexCount);
                    for (int i = 0; i < 3; ++i)
                        put(uint32_t(0));
                    // Only static files of version 11 or later end each material with bounds, so
                    // in a one-material static v11 image these are the last bytes.
                    if (kind == MeshKind::Static && version >= 11)
                        for (float bound : {-1.f, -1.f, -1.f, 1.f, 1.f, 1.f})
                            put(bound);
                }
            }
        return out;
    }
};
