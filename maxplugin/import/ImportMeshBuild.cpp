/*
 * Turns one import group into a host triangle mesh. Positions are scaled and have y and z swapped,
 * and normals are explicit, one per vertex. Faces use reversed winding, all sit in smoothing group
 * 1, and every edge is visible. Texture coordinates go either into the lightmap channel alone,
 * taken from the last UV set, or into channels 1 to uvSetCount, one per set.
 */
#include "maxplugin/import/ImportMeshBuild.h"

namespace
{

// The file's corners a, b, c in the host's winding: c, b, a.
HostTriangle reversed(const std::array<uint32_t, 3>& corners)
{
    // Swapping y and z is a reflection, which flips a triangle's orientation; reversing the
    // corners turns it back.
    return {corners[2], corners[1], corners[0]};
}

HostMapChannel mapChannel(const MeshFileContents& file, const ImportGroup& group, int channel, size_t uvSet)
{
    HostMapChannel map;
    map.channel = channel;
    map.verts.reserve(group.vertices.size());
    for (uint32_t vertex : group.vertices)
    {
        const std::array<float, 2>& uv = file.vertices[vertex].uv[uvSet];
        // v is flipped as 1 - v, so 0.25 becomes 0.75, and w is always 0.
        map.verts.push_back({uv[0], 1.0f - uv[1], 0.0f});
    }
    for (const ImportFace& face : group.faces)
        map.faces.push_back(reversed(face.local));
    return map;
}

} // namespace

HostTriMesh buildGroupMesh(const MeshFileContents& file, const ImportGroup& group, bool lightmap, float scale)
{
    HostTriMesh mesh;
    for (uint32_t vertex : group.vertices)
    {
        const MeshFileVertex& source = file.vertices[vertex];
        mesh.verts.push_back({scale * source.position[0], scale * source.position[2], scale * source.position[1]});
        // Normals get the same y-z swap as the positions but are not scaled.
        mesh.normals.push_back({source.normal[0], source.normal[2], source.normal[1]});
    }
    for (const ImportFace& face : group.faces)
    {
        HostFace hostFace;
        hostFace.v = reversed(face.local);
        hostFace.smoothing = 1;
        // materialNumber counts from 1 and the host's id from 0, so number 3 becomes id 2.
        hostFace.materialId = static_cast<uint16_t>(face.materialNumber - 1);
        hostFace.edgeVisible = {true, true, true};
        mesh.faces.push_back(hostFace);
        // There is one normal per vertex, so the normal faces reuse the face's indexes.
        mesh.normalFaces.push_back(hostFace.v);
    }
    mesh.normalSpecFlags = kNormalsExplicit;

    if (lightmap)
    {
        // numMaps must reach kLightmapChannel, and maps lists only that channel.
        mesh.numMaps = kLightmapChannel + 1;
        // Without texture coordinates in the file the channel stays empty.
        if (file.uvSetCount == 0)
            mesh.maps.push_back({kLightmapChannel, {}, {}});
        else
            mesh.maps.push_back(mapChannel(file, group, kLightmapChannel, file.uvSetCount - 1));
        return mesh;
    }
    // Channel 0 is declared but carries no data. For example, two UV sets give numMaps 3, with set
    // 0 in channel 1 and set 1 in channel 2.
    mesh.numMaps = static_cast<int>(file.uvSetCount) + 1;
    for (size_t set = 0; set < file.uvSetCount; ++set)
        mesh.maps.push_back(mapChannel(file, group, static_cast<int>(set) + 1, set));
    return mesh;
}
