#pragma once

#include "export/mesh/MeshDataExporter.h"

// The data exporter of static meshes: rigid objects whose parts the game moves on their
// own. Vertices stay in their mesh node's space and carry their part index; the LOD
// block lists every part's transform. Lightmapped geoms get lightmap UVs and a sample
// file per LOD; alpha-blended materials are stored with pre-sorted triangle copies.
class StaticMeshDataExporter : public MeshDataExporter
{
public:
    StaticMeshDataExporter(std::string scenePath, bool shadowBlock);

    // Bounds, the number of parts (locators included) and each part's transform.
    void writeLod(OutStream& out) const override;

protected:
    bool build(SceneNode* lodNode, int lod, int geom) override;
    ExportVertex makeVertex(const UtilMeshNode& node, const VertexBuffer& vertices, size_t vertexIndex,
                            size_t uvSetCount) override;

private:
    // One material's corners into welded, tangent-framed, reordered lists.
    bool buildMaterial(const MaterialTriangles& material, VertexList& vertices, std::vector<uint32_t>& indices,
                       int32_t& alphaMode) const;
    // Lightmap UVs into the next UV set of every corner, and the LOD's sample file.
    bool createLightmap(MaterialTable& table, int lod, int geom);
};

// The alpha mode of a static material, from its name: "alphatest" anywhere gives
// alpha tested, otherwise a name beginning with "alpha" alpha blended (ignoring case).
int32_t staticAlphaMode(const std::string& materialName);

// Where the lightmap samples of a LOD go: the mesh directory, the scene file's name with
// ".samp", then "_<geom><lod>" unless both are 0.
std::string lightmapSamplePath(const std::string& scenePath, int geom, int lod);
