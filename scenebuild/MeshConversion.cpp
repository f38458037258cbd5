/*
 * Merges the triangles of several source meshes into one mesh record. Positions are keyed by their
 * exact bits after the frame and axis conversion, so equal positions from any of the meshes become
 * one vertex, while normals stay per face corner and go to smoothingGroupsFromNormals. Texture
 * coordinates are not merged: each source vertex gets its own entry in every map channel, and each
 * corner indexes it. Skin influences gather per merged position and end as at most four normalised
 * weights.
 */
#include "scenebuild/MeshConversion.h"

#include "scenebuild/SmoothingGroups.h"

#include <assimp/types.h> // the matrix operations

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

namespace
{
using PositionKey = std::tuple<uint32_t, uint32_t, uint32_t>;

// A bitwise key: only bit-identical positions merge, and 0.0 and -0.0 give different keys.
PositionKey keyOf(const Vector3& p)
{
    uint32_t bits[3];
    std::memcpy(bits, &p, sizeof bits);
    return {bits[0], bits[1], bits[2]};
}

// Linear search that returns the index of name, appending it first when absent, so ids follow
// first appearance.
int32_t indexOf(std::vector<std::string>& list, const std::string& name)
{
    auto it = std::find(list.begin(), list.end(), name);
    if (it != list.end())
        return static_cast<int32_t>(it - list.begin());
    list.push_back(name);
    return static_cast<int32_t>(list.size() - 1);
}

int32_t indexOf(std::vector<unsigned>& list, unsigned value)
{
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end())
        return static_cast<int32_t>(it - list.begin());
    list.push_back(value);
    return static_cast<int32_t>(list.size() - 1);
}

struct Influence
{
    int32_t bone;
    float weight;
};

// Keeps the four heaviest influences (a stable sort, so ties keep source order) and scales them to
// sum 1: 0.6, 0.3, 0.2, 0.1, 0.05 keeps the first four, sum 1.2, giving 0.5, 0.25, 0.1667, 0.0833.
// Slots past the kept count are not set here.
RSkinWeight skinRecord(const Vector3& position, std::vector<Influence> influences)
{
    std::stable_sort(influences.begin(), influences.end(),
                     [](const Influence& a, const Influence& b) { return a.weight > b.weight; });
    influences.resize(std::min<size_t>(influences.size(), 4));
    float sum = 0;
    for (const Influence& influence : influences)
        sum += influence.weight;
    RSkinWeight record;
    record.position = position;
    for (size_t i = 0; i < influences.size(); ++i)
    {
        record.bones[i] = influences[i].bone;
        record.weights[i] = sum > 0 ? influences[i].weight / sum : 0.0f;
    }
    return record;
}
} // namespace

bool convertMeshes(const aiScene& scene, std::span<const unsigned> meshIndices, const AxisConversion& axes,
                   const aiMatrix4x4* toFrame, ConvertedMesh& out, std::vector<std::string>& problems)
{
    const aiMatrix4x4 frame = toFrame ? *toFrame : aiMatrix4x4();
    // Normals move by the inverse transpose of the frame's 3x3 part, which keeps them
    // perpendicular to surfaces under non-uniform scale.
    const aiMatrix3x3 normalFrame = aiMatrix3x3(frame).Inverse().Transpose();
    RMesh& mesh = out.mesh;
    std::map<PositionKey, int32_t> positionIndex;
    std::vector<Vector3> cornerNormals;
    std::vector<std::vector<Influence>> influences;
    bool hasColours = false;
    unsigned channelCount = 0;
    // A first pass finds whether any mesh has colours and the most UV channels, so every merged
    // position gets a colour (white where its mesh has none) and every mesh fills every channel
    // (zero coordinates where it lacks one), keeping those arrays parallel.
    for (unsigned m : meshIndices)
    {
        const aiMesh& source = *scene.mMeshes[m];
        hasColours = hasColours || source.HasVertexColors(0);
        channelCount = std::max(channelCount, source.GetNumUVChannels());
    }
    mesh.m_mapChannels.resize(channelCount);
    bool skippedFaces = false;

    for (unsigned m : meshIndices)
    {
        const aiMesh& source = *scene.mMeshes[m];
        const int32_t materialId = indexOf(out.materials, source.mMaterialIndex);
        // Each source vertex's position; only the first vertex at a position gives its
        // colour and skin weights (equal positions carry equal ones in a sound source).
        std::vector<int32_t> positionOf(source.mNumVertices);
        std::vector<bool> owns(source.mNumVertices, false);
        for (unsigned v = 0; v < source.mNumVertices; ++v)
        {
            const Vector3 p = axes.point(frame * source.mVertices[v]);
            // positionIndex spans all the meshes, so a position met in an earlier mesh is reused;
            // influences gains one entry per new position, staying parallel to m_verts.
            auto [it, isNew] = positionIndex.try_emplace(keyOf(p), static_cast<int32_t>(mesh.m_verts.size()));
            positionOf[v] = it->second;
            owns[v] = isNew;
            if (!isNew)
                continue;
            mesh.m_verts.push_back(p);
            influences.emplace_back();
            if (hasColours)
            {
                const aiColor4D c = source.HasVertexColors(0) ? source.mColors[0][v] : aiColor4D(1, 1, 1, 1);
                mesh.m_vertsC.push_back({c.r, c.g, c.b, c.a});
            }
        }
        std::vector<int32_t> mapBase(channelCount);
        for (unsigned c = 0; c < channelCount; ++c)
        {
            std::vector<Vector3>& mapVerts = mesh.m_mapChannels[c].m_mapVerts;
            // mapBase[c] is where this mesh's coordinates start in channel c, so a corner using
            // vertex v indexes mapBase[c] + v.
            mapBase[c] = static_cast<int32_t>(mapVerts.size());
            for (unsigned v = 0; v < source.mNumVertices; ++v)
            {
                const aiVector3D uv = source.HasTextureCoords(c) ? source.mTextureCoords[c][v] : aiVector3D();
                mapVerts.emplace_back(uv.x, uv.y, uv.z);
            }
        }
        for (unsigned f = 0; f < source.mNumFaces; ++f)
        {
            const aiFace& face = source.mFaces[f];
            bool usable = face.mNumIndices == 3;
            for (unsigned c = 0; usable && c < 3; ++c)
                usable = face.mIndices[c] < source.mNumVertices;
            if (!usable)
            {
                skippedFaces = true;
                continue;
            }
            for (unsigned c = 0; c < 3; ++c)
            {
                const unsigned v = face.mIndices[c];
                mesh.m_indices.push_back(positionOf[v]);
                // cornerNormals holds one normal per corner, parallel to m_indices; a mesh without
                // normals gives zero vectors.
                cornerNormals.push_back(source.HasNormals() ? axes.normal(normalFrame * source.mNormals[v]) : Vector3());
                for (unsigned channel = 0; channel < channelCount; ++channel)
                    mesh.m_mapChannels[channel].m_mapIndices.push_back(mapBase[channel] + static_cast<int32_t>(v));
            }
            mesh.m_faceMatIds.push_back(materialId);
        }
        for (unsigned b = 0; b < source.mNumBones; ++b)
        {
            const aiBone& bone = *source.mBones[b];
            const int32_t boneIndex = indexOf(out.boneNames, bone.mName.C_Str());
            for (unsigned w = 0; w < bone.mNumWeights; ++w)
            {
                const aiVertexWeight& weight = bone.mWeights[w];
                // Only the vertex that owns a position passes on weights, so vertices sharing a
                // position do not add the same bone twice.
                if (weight.mVertexId < source.mNumVertices && owns[weight.mVertexId] && weight.mWeight > 0)
                    influences[positionOf[weight.mVertexId]].push_back({boneIndex, weight.mWeight});
            }
        }
    }
    if (skippedFaces)
        problems.push_back("faces that are not triangles or address missing vertices are left out");
    // The skipped-face note is already in problems when this returns false.
    if (mesh.m_indices.empty())
        return false;

    mesh.m_smoothingGroups = smoothingGroupsFromNormals(mesh.m_indices, cornerNormals, &problems);
    for (size_t p = 0; p < influences.size(); ++p)
    {
        if (!influences[p].empty())
            mesh.m_skinWeights.push_back(skinRecord(mesh.m_verts[p], influences[p]));
    }
    return true;
}
