#pragma once

#include "export/animation/AnimationExporter.h"
#include "export/mesh/MeshDataExporter.h"

#include <array>
#include <set>
#include <string>
#include <unordered_map>

// The data exporter of skinned meshes: characters and other meshes a skeleton deforms.
// Each vertex follows its two strongest bones. A LOD's meshes fall into at most four
// skin parts; each part addresses at most 26 bones through its own palette of local
// bone indices, and the LOD block gives, per part, each palette bone's skeleton index
// and inverse bind matrix. The skeleton is the first one found from the LOD node
// upwards. The materials' tangent-space normal maps are converted to object space.
class SkinnedMeshDataExporter : public MeshDataExporter
{
public:
    static constexpr int kMaxSkinParts = 4;
    static constexpr int kMaxPaletteBones = 26;

    SkinnedMeshDataExporter(std::string scenePath, bool shadowBlock);

    // LOD 0 converts its materials' normal maps to object space and renames their
    // entries; the other LODs only rename them, to the maps LOD 0 makes.
    void attachMaterials(MeshMaterialExporter& materials, int lod) override;

    // Final layout: position, normal, first bone's weight (1.0 unless in (0, 1]), the
    // index word (local bone indices in bytes 0 and 1, both cleared when either is
    // outside 0-25; mirrored frame in byte 2), the first UV set, the tangent. Before the
    // tangents exist: position, normal, index word, first UV set, weight, as they are
    // (logging weights and bone indices out of range).
    void writeVertices(std::span<const ExportVertex> vertices, std::vector<uint8_t>& out) const override;
    // Skinned mesh files have no word after the indices.
    void writeAfterIndices(OutStream& out) const override;
    // Bounds, the number of skin parts, then per part its bones: skeleton index and
    // inverse bind matrix, in local index order.
    void writeLod(OutStream& out) const override;

protected:
    bool build(SceneNode* lodNode, int lod, int geom) override;
    ExportVertex makeVertex(const UtilMeshNode& node, const VertexBuffer& vertices, size_t vertexIndex,
                            size_t uvSetCount) override;
    // Only the first UV set is stored.
    uint32_t rawUvSets() const override { return m_uvSetCount > 0 ? 1 : 0; }

private:
    // A skin part's bones; an entry's position is its local index.
    struct PaletteBone
    {
        const SceneNode* node = nullptr;
        int skeletonIndex = -1;
    };
    using Palette = std::vector<PaletteBone>;

    enum class MergeResult
    {
        Failed,
        NewPart,
        Join,
    };
    // What addBone gives besides a local index.
    static constexpr int kBoneFailed = -1;  // also the local index a failed corner keeps
    static constexpr int kPaletteFull = -2;

    // Builds the skeleton from the LOD node, else from each parent in turn.
    bool findSkeleton(SceneNode* lodNode);
    bool walkSkinnedNode(SceneNode* node, const Matrix& transform, MaterialMap& materials);
    bool addSkinnedMesh(UtilMeshNode& node, const Matrix& transform, MaterialMap& materials);
    // Whether the mesh's bones join the current skin part or open a new one.
    MergeResult mergeTest(const UtilMeshNode& node);
    // The bone's local index in the current part's palette, added at the end when new.
    // In merge mode a bone beyond the palette's 26 gives kPaletteFull; otherwise it stays
    // and gives kBoneFailed, as a bone the skeleton lacks does.
    int addBone(const SceneNode* bone, bool mergeMode);
    Palette& currentPalette() { return m_palettes[static_cast<size_t>(m_currentPart)]; }
    // Whether the text is new for the mesh being walked: a skin problem is the same for
    // every corner of a mesh, so it is reported once per mesh, keeping the error list
    // and the log as short as the scene's list of meshes.
    bool firstTimeForMesh(const std::string& text);
    // The mesh node's bone for a skin record's bone index; null for an index out of
    // range or an empty slot.
    static const SceneNode* influence(const UtilMeshNode& node, int boneIndex);
    // Each material's corners split by skin part: parts in order, materials in map order.
    MaterialTable regroupBySkinPart(const MaterialMap& materials) const;
    void writeRawVertex(const ExportVertex& v, std::vector<uint8_t>& out) const;
    void writeFinalVertex(const ExportVertex& v, std::vector<uint8_t>& out) const;

    AnimationExporter m_skeleton;
    std::unordered_map<const SceneNode*, int> m_skeletonIndices;
    std::array<Palette, kMaxSkinParts> m_palettes;
    std::set<std::string> m_reportedForMesh;  // skin problems already reported for the current mesh
};
