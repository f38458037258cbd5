#pragma once

#include "export/mesh/ExportVertex.h"
#include "export/mesh/MaterialDrawRecord.h"
#include "export/mesh/MeshPart.h"
#include "export/mesh/VertexElement.h"
#include "foundation/math/Matrix.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

class Material;
class MeshMaterialExporter;
class OutStream;
class PrimitiveBuffer;
class PrimitiveGroup;
class SceneMesh;
class SceneNode;
class UtilMeshNode;
class VertexBuffer;

// Turns one LOD node of a mesh scene into exporter-side geometry: the LOD's parts (mesh
// and locator nodes), one vertex and index range per material, the vertex declaration,
// the bounds and a draw record per material. Each mesh kind derives from it; this class
// holds what the kinds share: the node walk with its naming rules, the material table,
// tangent space and the raw vertex conversion the mesh file stores.
class MeshDataExporter
{
public:
    using VertexList = std::vector<ExportVertex>;

    // A LOD's materials in the order the scene made them.
    struct MaterialOrder
    {
        bool operator()(const Material* a, const Material* b) const;
    };
    // Each material's triangle corners, three per triangle.
    using MaterialMap = std::map<Material*, VertexList, MaterialOrder>;
    struct MaterialTriangles
    {
        Material* material = nullptr;
        VertexList corners;
    };
    using MaterialTable = std::vector<MaterialTriangles>;

    virtual ~MeshDataExporter() = default;

    // Walks the LOD node and builds everything below. False when the kind's build fails
    // or the walk met a value it uses that is not finite (the reason is in the error list).
    bool exportLod(SceneNode* lodNode, int lod, int geom);

    // Hands over the LOD's material exporter once it exists; the kinds that work on the
    // materials' files (the skinned kind's normal maps) override it.
    virtual void attachMaterials(MeshMaterialExporter& materials, int lod);

    // The vertices in the raw layout of the declaration; until the tangents exist (the
    // layout handed to the tangent generator) without the tangent.
    virtual void writeVertices(std::span<const ExportVertex> vertices, std::vector<uint8_t>& out) const;
    // The word after the mesh file's index data: the number of sorted copies of
    // alpha-blended materials.
    virtual void writeAfterIndices(OutStream& out) const;
    // The LOD block: the bounds, then each kind's own fields.
    virtual void writeLod(OutStream& out) const;

    const std::vector<MeshPart>& getParts() const { return m_parts; }
    const std::vector<MaterialDrawRecord>& getDrawRecords() const { return m_records; }
    const VertexList& getVertices() const { return m_vertices; }
    // Relative to each material's first vertex.
    const std::vector<uint16_t>& getIndices() const { return m_indices; }
    const std::vector<VertexElement>& getDeclaration() const { return m_declaration; }
    uint32_t getStride() const { return m_stride; }
    int32_t getPrimitiveType() const { return m_primitiveType; }
    const std::string& getScenePath() const { return m_scenePath; }

protected:
    // scenePath names the lightmap sample files; exporters of shadow blocks make none.
    MeshDataExporter(std::string scenePath, bool shadowBlock);

    virtual bool build(SceneNode* lodNode, int lod, int geom) = 0;
    // One triangle corner: vertex vertexIndex of the mesh node's vertex buffer, with UV
    // sets 0 to uvSetCount - 1.
    virtual ExportVertex makeVertex(const UtilMeshNode& node, const VertexBuffer& vertices, size_t vertexIndex,
                                    size_t uvSetCount) = 0;

    // The part of makeVertex every kind shares: position, the normal normalised (zero
    // without normals) and the UV sets the corner has.
    ExportVertex makeBaseVertex(const VertexBuffer& vertices, size_t vertexIndex, size_t uvSetCount) const;

    // The buffers of a mesh node; a node missing one is logged.
    struct MeshBuffers
    {
        const SceneMesh* mesh = nullptr;
        const VertexBuffer* vertices = nullptr;
        const PrimitiveBuffer* primitives = nullptr;
        bool complete() const { return vertices && primitives; }
        const std::vector<PrimitiveGroup>& groups() const;  // none without a mesh
    };
    static MeshBuffers meshBuffers(const UtilMeshNode& node);
    // What a mesh node's exported groups read: its vertices and UV sets.
    struct UsedVertices
    {
        std::vector<bool> vertices;  // by vertex index
        size_t uvSets = 0;
        size_t skippedPrimitives = 0;  // naming a vertex the mesh does not have
    };

    // The node walk: returns the part index the node made, or -1. Values it uses that are
    // not finite are reported per node and set m_nonFiniteInput.
    int processNode(SceneNode* node, const Matrix& transform, int parentPart, MaterialMap& materials);
    // Whether a primitive group with this material is exported: it must be one the
    // material file defines. Others are reported (with spellingReason as the hint for
    // names other than "lambert1"), except the silent "locator".
    bool isExportedMaterial(const UtilMeshNode& node, const Material* material, const char* spellingReason) const;
    // Appends the group's primitives, each as a fan of triangle corners made by
    // makeVertex, raises the UV set count to the mesh's and notes what the corners read.
    // buffers: complete.
    void addGroupCorners(const UtilMeshNode& node, const MeshBuffers& buffers, const PrimitiveGroup& group,
                         VertexList& list, UsedVertices& used);
    // Reports the mesh node's used values that are not finite (once per node) and then
    // sets m_nonFiniteInput; logs its skipped primitives once.
    void checkUsedValues(const UtilMeshNode& node, const MeshBuffers& buffers, const UsedVertices& used);
    // Removes degenerate and duplicate triangles, then lists the materials that keep
    // triangles: opaque ones first, those named "Alpha..." last, each group in map order.
    void sortMaterials(MaterialTable& table, MaterialMap& materials) const;
    // Tangent frames through the raw layout; may add vertices where the frame breaks.
    // indices: 3 per triangle into vertices.
    bool addTangentSpace(VertexList& vertices, std::vector<uint32_t>& indices) const;
    // The LOD bounds over all vertices.
    void computeBounds();

    // Vertices name their part in one byte: false, with the text in the error list, when
    // a mesh part's index passes 255. Parts count locators when countLocators is set,
    // else mesh parts only.
    bool checkPartIndices(int lod, int geom, bool countLocators) const;
    // One material's corners welded, given tangent frames and ordered for the vertex
    // cache; indices: 3 per triangle into vertices.
    bool weldFrameAndOrder(const MaterialTriangles& material, VertexList& vertices,
                           std::vector<uint32_t>& indices) const;
    // Appends a material's lists to the LOD's with its draw record; copies: the number of
    // sorted copies the index list holds (the record draws one). False, with the text in
    // the error list, when the material has more vertices than 16-bit indices reach.
    bool appendMaterial(Material* material, const VertexList& vertices, const std::vector<uint32_t>& indices,
                        int32_t alphaMode, uint32_t copies);

    // Triangle lists; the declaration's first elements: POSITION, NORMAL, BLENDINDICES.
    void startDeclaration();
    // Once every material is in: the TANGENT element, the end marker and the bounds.
    void finishLod();
    // Appends an element at the current end of the declaration.
    void addElement(uint8_t type, uint8_t usage, uint8_t usageIndex = 0);
    // The UV sets the declaration holds.
    uint32_t declaredUvSets() const;
    // The UV pairs the raw layout holds, from offset 28 on.
    virtual uint32_t rawUvSets() const { return declaredUvSets(); }

    const std::string m_scenePath;
    const bool m_shadowBlock;
    std::vector<MeshPart> m_parts;
    std::vector<MaterialDrawRecord> m_records;
    VertexList m_vertices;
    std::vector<uint16_t> m_indices;
    std::vector<VertexElement> m_declaration;
    uint32_t m_stride = 0;
    int32_t m_primitiveType = 4;  // triangle list
    int m_currentPart = -1;  // counts locator and mesh parts
    int m_meshPartCounter = -1;  // counts mesh parts
    bool m_hasNormals = false;  // some mesh of the LOD has normals
    uint32_t m_uvSetCount = 0;  // 0 to 5, the lightmap set included
    bool m_hasTangents = false;  // the declaration is complete
    bool m_nonFiniteInput = false;  // the walk met a used value that is not finite (reported)
    Vector3 m_boundsMin;
    Vector3 m_boundsMax;

private:
    int processMesh(UtilMeshNode& node, const Matrix& transform, int parentPart, MaterialMap& materials);
};
