/*
 * Builds scene files in memory as raw little buffers: mesh records and node records go into
 * separate byte vectors with their counts, and bytes() joins them behind the two counts only when
 * the file is written. Fields are copied byte for byte as they lie in memory, arrays are written
 * as a count followed by their elements, and strings as a length followed by their characters.
 * Material files are built as CRLF text. The mesh makers fill RMesh arrays for boxes and grids,
 * and appendMesh merges them.
 */
#include "scene/SceneFileWriter.h"

#include "foundation/FileCommit.h"

#include <cstdio>
#include <cstring>

namespace
{
template <typename T>
void put(std::vector<uint8_t>& out, const T& value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

template <typename T>
void putArray(std::vector<uint8_t>& out, const std::vector<T>& values, size_t perCount = 1)
{
    // Writes the element count divided by perCount but then all the elements; for example, 36
    // indices with perCount 3 give a count of 12 followed by 144 bytes.
    put(out, static_cast<int32_t>(values.size() / perCount));
    const auto* bytes = reinterpret_cast<const uint8_t*>(values.data());
    out.insert(out.end(), bytes, bytes + values.size() * sizeof(T));
}

bool writeBytes(const std::string& path, std::span<const uint8_t> bytes)
{
    std::string error;
    // The helper fills error on failure; it is printed here so callers only see false.
    if (writeFileReplacing(path, bytes, error))
        return true;
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
}
} // namespace

int SceneFileWriter::addMesh(const RMesh& mesh, int32_t version)
{
    std::vector<uint8_t>& out = m_meshBytes;
    put(out, version);
    putArray(out, mesh.m_verts);
    putArray(out, mesh.m_vertsN);
    putArray(out, mesh.m_vertsC);
    putArray(out, mesh.m_skinWeights);
    // Indices and map indices are counted in triangles, not in ints.
    putArray(out, mesh.m_indices, 3);
    putArray(out, mesh.m_faceMatIds);
    putArray(out, mesh.m_smoothingGroups);
    put(out, static_cast<int32_t>(mesh.m_mapChannels.size()));
    for (const RMeshMapChannel& channel : mesh.m_mapChannels)
    {
        putArray(out, channel.m_mapVerts);
        putArray(out, channel.m_mapIndices, 3);
    }
    put(out, static_cast<int32_t>(mesh.m_influenceNames.size()));
    for (const std::string& name : mesh.m_influenceNames)
    {
        put(out, static_cast<int32_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
    }
    // Returns the count before the increment, so the first mesh added is index 0.
    return m_meshCount++;
}

void SceneFileWriter::addNode(const std::string& path, int32_t kind, int32_t meshIndex, int32_t flags,
                              const std::vector<SceneNodeKey>& keys, const Matrix& staticTransform)
{
    std::vector<uint8_t>& out = m_nodeBytes;
    // The stored length includes the terminating zero byte added below.
    put(out, static_cast<int32_t>(path.size() + 1));
    out.insert(out.end(), path.begin(), path.end());
    out.push_back(0);
    put(out, kind);
    put(out, meshIndex);
    put(out, flags);
    put(out, static_cast<int32_t>(keys.size()));
    // The key count is always written; a reader must check it to know whether three rows and a
    // translation follow or the keys do.
    if (keys.empty())
    {
        for (unsigned r = 0; r < 3; ++r)
            put(out, staticTransform.getRow(r));
        put(out, staticTransform.getTranslation());
    }
    for (const SceneNodeKey& key : keys)
        put(out, key);
    ++m_nodeCount;
}

void SceneFileWriter::addTransform(const std::string& path, const Matrix& transform)
{
    addNode(path, SceneNodeRecord::Transform, 0, 0, {}, transform);
}

void SceneFileWriter::addLocator(const std::string& path, const Matrix& transform)
{
    addNode(path, SceneNodeRecord::Locator, 0, 0, {}, transform);
}

void SceneFileWriter::addMeshInstance(const std::string& path, int32_t meshIndex, const Matrix& transform)
{
    addNode(path, SceneNodeRecord::MeshInstance, meshIndex, 0, {}, transform);
}

void SceneFileWriter::addJoint(const std::string& path, const std::vector<SceneNodeKey>& keys, bool animated)
{
    // No transform is passed, because a record with keys never carries the static one.
    addNode(path, SceneNodeRecord::Joint, 0, animated ? SceneNodeRecord::AnimatedFlag : 0, keys);
}

std::vector<uint8_t> SceneFileWriter::bytes() const
{
    std::vector<uint8_t> out;
    // Each count can only be known once every record has been added, which is why the records are
    // buffered apart and joined here.
    put(out, m_meshCount);
    out.insert(out.end(), m_meshBytes.begin(), m_meshBytes.end());
    put(out, m_nodeCount);
    out.insert(out.end(), m_nodeBytes.begin(), m_nodeBytes.end());
    return out;
}

bool SceneFileWriter::write(const std::string& path) const
{
    return writeBytes(path, bytes());
}

MaterialFileWriter& MaterialFileWriter::object(const std::string& name)
{
    m_text += "<" + name + ">\r\n";
    return *this;
}

MaterialFileWriter& MaterialFileWriter::material(const MaterialSpec& entry)
{
    // Each line ends in CRLF, and the empty line closes the MAT block.
    m_text += "MAT " + std::to_string(entry.id) + " \"" + entry.name + "\"\r\n";
    m_text += "FX \"" + entry.fx + "\"\r\n";
    m_text += "Technique \"" + entry.technique + "\"\r\n";
    for (const std::string& texture : entry.textures)
        m_text += "Texture \"" + texture + "\"\r\n";
    m_text += "\r\n";
    return *this;
}

bool MaterialFileWriter::write(const std::string& path) const
{
    return writeBytes(path, {reinterpret_cast<const uint8_t*>(m_text.data()), m_text.size()});
}

RMesh makeBoxMesh(const Vector3& center, const Vector3& halfExtents, int materialId)
{
    RMesh mesh;
    for (int i = 0; i < 8; ++i)
    {
        // Bit 0 of i picks the x side, bit 1 the y side and bit 2 the z side; for example, i = 5
        // (binary 101) gives +x, -y, +z.
        mesh.m_verts.emplace_back(center.x + ((i & 1) ? halfExtents.x : -halfExtents.x),
                                  center.y + ((i & 2) ? halfExtents.y : -halfExtents.y),
                                  center.z + ((i & 4) ? halfExtents.z : -halfExtents.z));
    }
    // Each side as two triangles, corners counter-clockwise seen from outside.
    const int sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    RMeshMapChannel uvs;
    uvs.m_mapVerts = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int s = 0; s < 6; ++s)
    {
        const int* q = sides[s];
        // Quad q0..q3 is split along the q0-q2 diagonal into the triangles (q0,q1,q2) and
        // (q0,q2,q3).
        mesh.m_indices.insert(mesh.m_indices.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
        // The same split on the four map vertices maps q0..q3 to uvs (0,0), (1,0), (1,1), (0,1) on
        // every side.
        uvs.m_mapIndices.insert(uvs.m_mapIndices.end(), {0, 1, 2, 0, 2, 3});
        for (int t = 0; t < 2; ++t)
        {
            mesh.m_faceMatIds.push_back(materialId);
            // Side s gets bit s alone, so no two sides share a group, and splitting by smoothing
            // group keeps the box edges hard.
            mesh.m_smoothingGroups.push_back(1u << s);
        }
    }
    mesh.m_mapChannels.push_back(std::move(uvs));
    return mesh;
}

void appendMesh(RMesh& body, const RMesh& part)
{
    // Part's position indices are shifted past body's existing positions; for example, a second
    // box appended to one box gets indices 8..15.
    const int32_t offset = static_cast<int32_t>(body.m_verts.size());
    body.m_verts.insert(body.m_verts.end(), part.m_verts.begin(), part.m_verts.end());
    for (int32_t index : part.m_indices)
        body.m_indices.push_back(index + offset);
    body.m_faceMatIds.insert(body.m_faceMatIds.end(), part.m_faceMatIds.begin(), part.m_faceMatIds.end());
    body.m_smoothingGroups.insert(body.m_smoothingGroups.end(), part.m_smoothingGroups.begin(),
                                  part.m_smoothingGroups.end());
    // Map vertices are taken from part only when body has no channel yet; afterwards, only map
    // indices are appended, without an offset.
    if (body.m_mapChannels.empty())
        body.m_mapChannels.push_back({part.m_mapChannels[0].m_mapVerts, {}});
    std::vector<int32_t>& mapIndices = body.m_mapChannels[0].m_mapIndices;
    mapIndices.insert(mapIndices.end(), part.m_mapChannels[0].m_mapIndices.begin(),
                      part.m_mapChannels[0].m_mapIndices.end());
}

RMesh makeGridMesh(int cellsX, int cellsZ, float cellSize, int materialId)
{
    RMesh mesh;
    RMeshMapChannel uvs;
    for (int z = 0; z <= cellsZ; ++z)
    {
        for (int x = 0; x <= cellsX; ++x)
        {
            mesh.m_verts.emplace_back(x * cellSize, 0.0f, z * cellSize);
            // Each grid position has exactly one uv, so the map vertex index equals the position
            // index.
            uvs.m_mapVerts.emplace_back(static_cast<float>(x) / cellsX, static_cast<float>(z) / cellsZ, 0.0f);
        }
    }
    const int row = cellsX + 1;
    for (int z = 0; z < cellsZ; ++z)
    {
        for (int x = 0; x < cellsX; ++x)
        {
            // Positions are laid out row by row in z. For example, with cellsX = 2 (row 3), cell
            // x=1, z=0 gives a=1, b=2, c=5, d=4, producing the triangles (1,5,2) and (1,4,5).
            const int a = z * row + x;
            const int b = a + 1;
            const int c = a + row + 1;
            const int d = a + row;
            mesh.m_indices.insert(mesh.m_indices.end(), {a, c, b, a, d, c});
            for (int t = 0; t < 2; ++t)
            {
                mesh.m_faceMatIds.push_back(materialId);
                mesh.m_smoothingGroups.push_back(1);
            }
        }
    }
    // Because map vertices line up one to one with positions, the position indices serve as map
    // indices.
    uvs.m_mapIndices = mesh.m_indices;
    mesh.m_mapChannels.push_back(std::move(uvs));
    return mesh;
}

SceneNodeKey makeKey(const Vector3& translation, const Quaternion& rotation)
{
    return {rotation, translation};
}
