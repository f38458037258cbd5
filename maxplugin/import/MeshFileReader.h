#pragma once

// Reads a mesh file image (static, bundled or skinned; versions 4, 6, 10 and 11) into
// plain records for the importer, printing its progress lines as it goes. Every read
// stays inside the image: counts and lengths that do not fit fail the read.

#include "export/mesh/VertexElement.h"
#include "maxplugin/import/MeshKind.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

constexpr size_t kMaxUvSets = 8;
// Longest effect, technique or texture name the reader takes.
constexpr size_t kMaxNameLength = 511;

struct MeshFileVertex
{
    std::array<float, 3> position{};
    std::array<float, 3> normal{};
    std::array<std::array<float, 2>, kMaxUvSets> uv{};  // the first uvSetCount sets
    uint32_t blendIndex = 0;                             // the first byte of the blend indexes
};

struct MeshFileBone
{
    int32_t id = 0;
    std::array<float, 16> matrix{};
};

struct MeshFileMaterial
{
    uint32_t alphaMode = 0;  // 0 for skinned meshes, which store none
    std::string effect;
    std::string technique;
    std::vector<std::string> textures;
    int32_t baseVertex = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    std::array<uint32_t, 3> moreWords{};  // vertex count, part offset, part size
};

struct MeshFileLod
{
    std::array<float, 3> boundsMin{};
    std::array<float, 3> boundsMax{};
    std::vector<std::vector<MeshFileBone>> skinParts;  // skinned meshes
    std::vector<MeshFileMaterial> materials;
};

struct MeshFileContents
{
    uint32_t headerWord = 0;
    uint32_t version = 0;
    std::array<uint32_t, 3> reservedWords{};
    uint8_t reservedFlag = 0;
    std::vector<std::vector<MeshFileLod>> geoms;  // each geom's LODs
    std::vector<VertexElement> elements;
    int32_t primitiveType = 0;
    int32_t stride = 0;
    size_t uvSetCount = 0;  // used sets, at most kMaxUvSets
    std::vector<MeshFileVertex> vertices;
    std::vector<uint16_t> indices;
    uint32_t wordAfterIndices = 0;  // not in skinned meshes
};

// kind: from the file name (meshKindFromPath); only static, bundled and skinned meshes
// are read. console: the progress lines. False with what was wrong in error; what was
// printed until then stays printed. Each material's triangles are checked to address
// vertices of the file.
bool readMeshFile(std::span<const uint8_t> bytes, MeshKind kind, std::ostream& console, MeshFileContents& file,
                  std::string& error);
