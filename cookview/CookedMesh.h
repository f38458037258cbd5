#pragma once

// A static, bundled or skinned mesh file as cookview uses it: the shared vertices and,
// per geom and LOD, the bounds, skin parts and each material's triangles.

#include "foundation/math/Vector2.h"
#include "foundation/math/Vector3.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class CookedMeshKind
{
    Static,
    Bundled,
    Skinned,
};

constexpr size_t kCookedUvSets = 8;

struct CookedVertex
{
    Vector3 position;
    Vector3 normal;
    std::array<Vector2, kCookedUvSets> uv{};  // the first uvSetCount sets
    uint8_t part = 0;                          // static and bundled: the part the vertex belongs to
    std::array<uint8_t, 2> bones{};           // skinned: local indexes in the vertex's skin part
    float weight = 1;                          // skinned: the first bone's weight
};

struct CookedMaterial
{
    uint32_t alphaMode = 0;
    std::string effect;
    std::string technique;
    std::vector<std::string> textures;
    std::vector<uint32_t> triangles;  // 3 vertex indexes per triangle, each < vertices.size()
};

struct CookedSkinBone
{
    int32_t id = 0;                      // the bone's index in the skeleton
    std::array<float, 16> inverseBind{};  // row-major, row vectors
};

struct CookedLod
{
    Vector3 boundsMin;
    Vector3 boundsMax;
    std::vector<std::vector<CookedSkinBone>> skinParts;  // skinned meshes
    std::vector<CookedMaterial> materials;
};

struct CookedMesh
{
    CookedMeshKind kind = CookedMeshKind::Static;
    size_t uvSetCount = 0;
    std::vector<CookedVertex> vertices;
    std::vector<std::vector<CookedLod>> geoms;  // each geom's LODs

    size_t triangleCount(size_t geom, size_t lod) const;
};

// The kind from the file's extension (".staticmesh", ".bundledmesh", ".skinnedmesh", any
// case); false for any other name.
bool cookedMeshKindFromPath(std::string_view path, CookedMeshKind& kind);

// Decodes a mesh file of the given kind. False with what was wrong in error (the caller
// adds the file name).
bool readCookedMesh(std::span<const uint8_t> bytes, CookedMeshKind kind, CookedMesh& out, std::string& error);
