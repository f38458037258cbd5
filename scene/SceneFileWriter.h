#pragma once

// Writes scene files and material files: scenebuild's output, the sample scenes and
// the tests' inputs.

#include "foundation/math/Matrix.h"
#include "scene/RMesh.h"
#include "scene/SceneParse.h"

#include <cstdint>
#include <string>
#include <vector>

// A scene file: mesh records, then node records, written in the order they were added.
class SceneFileWriter
{
public:
    // Appends a mesh record made from the mesh's arrays as they are (nothing is checked,
    // so broken records can be written too). Returns its index.
    int addMesh(const RMesh& mesh, int32_t version = RMesh::FileVersion);

    // A node record. With keys the record carries them, otherwise the static transform.
    void addNode(const std::string& path, int32_t kind, int32_t meshIndex, int32_t flags,
                 const std::vector<SceneNodeKey>& keys, const Matrix& staticTransform = Matrix());
    void addTransform(const std::string& path, const Matrix& transform = Matrix());
    void addLocator(const std::string& path, const Matrix& transform = Matrix());
    void addMeshInstance(const std::string& path, int32_t meshIndex, const Matrix& transform = Matrix());
    // A joint record; animated sets the flag that exports every key.
    void addJoint(const std::string& path, const std::vector<SceneNodeKey>& keys, bool animated);

    std::vector<uint8_t> bytes() const;
    // Writes the scene file; false (with a message on stderr) when it cannot be written.
    bool write(const std::string& path) const;

private:
    std::vector<uint8_t> m_meshBytes;
    int32_t m_meshCount = 0;
    std::vector<uint8_t> m_nodeBytes;
    int32_t m_nodeCount = 0;
};

// One MAT block of a material file.
struct MaterialSpec
{
    int id = 0;
    std::string name;
    std::string fx;
    std::string technique;
    std::vector<std::string> textures;
};

// A material file: objects (mesh0, mesh1, ...) with their MAT blocks, every value quoted
// as the modelling package's exporter writes it.
class MaterialFileWriter
{
public:
    MaterialFileWriter& object(const std::string& name);
    MaterialFileWriter& material(const MaterialSpec& entry);
    const std::string& text() const { return m_text; }
    bool write(const std::string& path) const;

private:
    std::string m_text;
};

// Mesh makers. Every face gets material id materialId, one map channel of per-corner uvs.
// An axis-aligned box around center: 8 positions, 12 faces, each side its own
// smoothing group.
RMesh makeBoxMesh(const Vector3& center, const Vector3& halfExtents, int materialId = 0);
// Appends part's faces to body. Both use map channel 0 with the same map vertices (every
// box has the same unit face coordinates), so map indices carry over unchanged.
void appendMesh(RMesh& body, const RMesh& part);
// A flat grid in the xz plane of cellsX × cellsZ quads (two triangles each), smoothing
// group 1, uvs from 0 to 1 across it.
RMesh makeGridMesh(int cellsX, int cellsZ, float cellSize, int materialId = 0);

// A key for joints and animated transforms.
SceneNodeKey makeKey(const Vector3& translation, const Quaternion& rotation = Quaternion());
