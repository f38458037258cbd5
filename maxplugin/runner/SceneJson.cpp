/*
 * Converts the in-memory host's scene into RunnerJson. nodeTreeJson walks a node and its children
 * recursively, writing each node's name, dummy box or mesh, transform rows and material index.
 * materialJson writes a multi-material with its sub-materials and their texture maps. Points
 * become three-number arrays. A node's material is written as its position in the list passed in,
 * so the caller decides which materials get an index.
 */
#include "maxplugin/runner/SceneJson.h"

#include "maxplugin/runner/Latin1Text.h"

#include <algorithm>

namespace
{

RunnerJson pointJson(const HostPoint3& p)
{
    return RunnerJson::array({p.x, p.y, p.z});
}

RunnerJson pointsJson(const std::vector<HostPoint3>& points)
{
    RunnerJson json = RunnerJson::array();
    for (const HostPoint3& p : points)
        json.push_back(pointJson(p));
    return json;
}

RunnerJson trianglesJson(const std::vector<HostTriangle>& triangles)
{
    RunnerJson json = RunnerJson::array();
    for (const HostTriangle& t : triangles)
        json.push_back(RunnerJson::array({t[0], t[1], t[2]}));
    return json;
}

// Writes the mesh's arrays into the node's own object in their stored order, so face, normal-face
// and map-face indices stay valid against the vertex arrays written beside them.
void addMesh(RunnerJson& json, const HostTriMesh& mesh)
{
    json["verts"] = pointsJson(mesh.verts);
    RunnerJson faces = RunnerJson::array();
    for (const HostFace& face : mesh.faces)
    {
        RunnerJson entry;
        entry["v"] = RunnerJson::array({face.v[0], face.v[1], face.v[2]});
        entry["smoothing"] = face.smoothing;
        entry["mtl"] = face.materialId;
        entry["edgeVis"] = RunnerJson::array({face.edgeVisible[0], face.edgeVisible[1], face.edgeVisible[2]});
        faces.push_back(std::move(entry));
    }
    json["faces"] = std::move(faces);
    json["normals"] = pointsJson(mesh.normals);
    json["normalFaces"] = trianglesJson(mesh.normalFaces);
    json["normalSpecFlags"] = mesh.normalSpecFlags;
    json["numMaps"] = mesh.numMaps;
    RunnerJson maps = RunnerJson::array();
    for (const HostMapChannel& channel : mesh.maps)
    {
        RunnerJson entry;
        entry["channel"] = channel.channel;
        entry["verts"] = pointsJson(channel.verts);
        entry["faces"] = trianglesJson(channel.faces);
        maps.push_back(std::move(entry));
    }
    json["maps"] = std::move(maps);
}

} // namespace

RunnerJson nodeTreeJson(const HostNode& node, std::span<const HostMaterial* const> materials)
{
    RunnerJson json;
    json["name"] = utf8FromBytes(node.name);
    // A node is either a dummy or a mesh: only a dummy gets "box", and only a mesh gets the mesh
    // fields added below.
    json["object"] = node.isDummy() ? "dummy" : "mesh";
    if (node.isDummy())
        json["box"] = RunnerJson::array({pointJson(node.dummyBox->min), pointJson(node.dummyBox->max)});
    RunnerJson transform = RunnerJson::array();
    for (const HostPoint3& row : node.transform)
        transform.push_back(pointJson(row));
    json["transform"] = std::move(transform);
    // The index is the material's position in materials, e.g. 1 for the second entry. A null
    // material, or one not in the list, gives null.
    const auto material = std::find(materials.begin(), materials.end(), node.material);
    if (node.material && material != materials.end())
        json["material"] = material - materials.begin();
    else
        json["material"] = nullptr;
    if (!node.isDummy())
        addMesh(json, node.mesh);
    RunnerJson children = RunnerJson::array();
    // Each child is converted by a recursive call, so the call depth follows the depth of the node
    // tree.
    for (const HostNode* child : node.children)
        children.push_back(nodeTreeJson(*child, materials));
    json["children"] = std::move(children);
    return json;
}

// Sub-materials are written in their order in subs, and each one's texture slots in the iteration
// order of its texmaps container.
RunnerJson materialJson(const HostMaterial& multi)
{
    RunnerJson json;
    json["name"] = utf8FromBytes(multi.name);
    RunnerJson subs = RunnerJson::array();
    for (const HostMaterial* sub : multi.subs)
    {
        RunnerJson entry;
        entry["name"] = utf8FromBytes(sub->name);
        RunnerJson maps = RunnerJson::array();
        for (const auto& [slot, texture] : sub->texmaps)
        {
            RunnerJson map;
            map["slot"] = slot;
            map["file"] = utf8FromBytes(texture->mapName);
            map["alphaSource"] = texture->alphaSource;
            maps.push_back(std::move(map));
        }
        entry["maps"] = std::move(maps);
        subs.push_back(std::move(entry));
    }
    json["subs"] = std::move(subs);
    return json;
}
