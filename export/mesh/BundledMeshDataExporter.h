#pragma once

#include "export/mesh/AnimatedUvs.h"
#include "export/mesh/MeshDataExporter.h"

#include <map>
#include <optional>

// The data exporter of bundled and particle meshes: objects whose parts the game moves
// as objects of their own. Vertices carry their part's index among the mesh parts; a
// mesh skinned to a node is re-expressed in that node's space and takes the index of the
// part the node carries. Materials named "...AnimatedUV..." get a second UV set and a UV
// matrix per triangle, decoded from the vertex colours.
class BundledMeshDataExporter : public MeshDataExporter
{
public:
    BundledMeshDataExporter(std::string scenePath, bool shadowBlock);

    // Bounds, then the number of mesh parts (locators left out).
    void writeLod(OutStream& out) const override;

protected:
    bool build(SceneNode* lodNode, int lod, int geom) override;
    ExportVertex makeVertex(const UtilMeshNode& node, const VertexBuffer& vertices, size_t vertexIndex,
                            size_t uvSetCount) override;

private:
    // Decodes the triangles of the animated materials; true when the LOD has one.
    bool animateUvs(MaterialTable& table);
    void reportTriangleProblems(const std::vector<std::string>& problems);
    // The aspect factors of the material's first texture, looked for in the scene's
    // "textures/" folder; (1, 1) with a warning when it cannot be read.
    UvAspectFactors textureAspect(const Material& material) const;
    // Gives every corner bound to a node the index of the part that node (or its nearest
    // ancestor that carries one) carries. False when no part is found.
    bool bindToParts(VertexList& corners);
    // The mesh-part index of the first part whose parent node is node or, failing that,
    // the nearest of its ancestors; -1 when none is.
    int partCarriedBy(const SceneNode* node);
    // The inverse of node's world transform; none when it cannot be inverted.
    const std::optional<Matrix>& inverseWorld(const SceneNode* node);

    std::map<const SceneNode*, int> m_carryingParts;
    std::map<const SceneNode*, std::optional<Matrix>> m_inverseWorlds;
    // The mesh node makeVertex last worked on and its world transform.
    const UtilMeshNode* m_worldNode = nullptr;
    Matrix m_meshWorld;
    // The last mesh reported for naming a bone it is not bound to.
    const UtilMeshNode* m_warnedNode = nullptr;
    // Why a mesh's corners could not be bound to their bone; the build fails with it.
    std::string m_bindingProblem;
};
