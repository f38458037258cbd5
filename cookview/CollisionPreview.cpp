/*
 * Builds a PreviewScene from one geom of a collision file. Every mesh of that geom, across all
 * records, becomes a surface in the panel for its mesh number. Each triangle gets one colour, from
 * the face's material or, when leaves is set, from its split-tree leaf. Panels come out in
 * ascending mesh number, each captioned with its total face count.
 */
#include "cookview/Previews.h"

#include <map>

namespace
{

// The leaf number of every face that a leaf of the tree holds; UINT32_MAX for none.
std::vector<uint32_t> faceLeaves(const CollisionFileMesh& mesh)
{
    std::vector<uint32_t> leaves(mesh.faces.size(), UINT32_MAX);
    if (!mesh.hasTree)
        return leaves;
    // Leaves are numbered in node order, side 0 before side 1, counting only the sides that are
    // leaves.
    uint32_t leaf = 0;
    for (const CollisionTreeNode& node : mesh.tree.nodes)
        for (unsigned side = 0; side < 2; ++side)
        {
            if (!node.isLeaf(side))
                continue;
            // The reader has checked the leaves against the index list and the faces.
            for (uint32_t i = 0; i < node.leafCount(side); ++i)
                leaves[mesh.tree.faceIndexes[node.children[side] + i]] = leaf;
            ++leaf;
        }
    return leaves;
}

} // namespace

bool collisionPreview(const CollisionFileContents& file, size_t geom, bool leaves, PreviewScene& scene,
                      std::string& error)
{
    // Records may hold different numbers of geoms; the largest decides which geom numbers are
    // valid, e.g. sizes 2 and 3 allow geoms 0 to 2.
    size_t geoms = 0;
    for (const auto& slot : file.records)
        geoms = std::max(geoms, slot.size());
    if (geom >= geoms)
    {
        error = "geom " + std::to_string(geom) + " does not exist (the file has " + std::to_string(geoms) + ")";
        return false;
    }
    // colN meshes of every part of the geom, by N.
    std::map<int32_t, PreviewPanel> panels;
    std::map<int32_t, size_t> faceCounts;
    for (const auto& slot : file.records)
    {
        // A record with fewer geoms contributes nothing to this one.
        if (geom >= slot.size())
            continue;
        for (const CollisionFileMesh& mesh : slot[geom])
        {
            PreviewSurface surface;
            surface.positions = mesh.vertices;
            const std::vector<uint32_t> leafOfFace = leaves ? faceLeaves(mesh) : std::vector<uint32_t>();
            for (size_t f = 0; f < mesh.faces.size(); ++f)
            {
                const CollisionFace& face = mesh.faces[f];
                surface.indices.insert(surface.indices.end(), {face.a, face.b, face.c});
                // Faces that no leaf holds are drawn grey, 0x808080.
                surface.triangleColours.push_back(leaves ? (leafOfFace[f] == UINT32_MAX ? 0x808080 : paletteColour(leafOfFace[f]))
                                                         : paletteColour(face.material));
            }
            panels[mesh.number].surfaces.push_back(std::move(surface));
            faceCounts[mesh.number] += mesh.faces.size();
        }
    }
    // Any panels already in scene are replaced, not appended to.
    scene.panels.clear();
    for (auto& [number, panel] : panels)
    {
        // For example mesh number 0 with 12 faces summed over all records gives "COL0 12 FACES".
        panel.caption = "COL" + std::to_string(number) + " " + std::to_string(faceCounts[number]) + " FACES";
        scene.panels.push_back(std::move(panel));
    }
    if (scene.panels.empty())
        scene.panels.push_back({"NO COLLISION", {}, {}, {}, std::nullopt});
    return true;
}
