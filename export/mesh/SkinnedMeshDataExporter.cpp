/*
 * Builds one LOD of a skinned mesh from a scene subtree. It finds the skeleton above the LOD node,
 * then walks the subtree collecting triangle corners per material. Each mesh node joins the
 * current skin part or opens a new one, and each part has its own bone palette. Corners are then
 * regrouped by part, and each part's material goes through the shared append step. findSkeleton
 * must run before the walk, because addBone resolves bones through the m_skeletonIndices map it
 * fills.
 */
#include "export/mesh/SkinnedMeshDataExporter.h"

#include "export/context/ExportErrorList.h"
#include "export/context/MeshExportSettings.h"
#include "export/mesh/MaterialAttributes.h"
#include "export/mesh/MaterialDrawRecord.h"
#include "export/mesh/TransformNormalMap.h"
#include "export/mesh/TriangleCleanup.h"
#include "foundation/FormatString.h"
#include "foundation/Log.h"
#include "scene/Material.h"
#include "scene/PrimitiveGroup.h"
#include "scene/UtilMeshNode.h"
#include "scene/UtilTransformNode.h"
#include "scene/VertexBuffer.h"

namespace
{
// Indices are 16 bits wide and relative to the material's first vertex.
constexpr size_t kMaxMaterialVertices = 65535;

void warnAndReport(const std::string& text)
{
    addError(text);
    COOK_LOG_WARNING << text;
}
} // namespace

SkinnedMeshDataExporter::SkinnedMeshDataExporter(std::string scenePath, bool shadowBlock)
    : MeshDataExporter(std::move(scenePath), shadowBlock)
{
}

void SkinnedMeshDataExporter::attachMaterials(MeshMaterialExporter& materials, int lod)
{
    // Works on the vertices and indices that build produced, so it only makes sense after a
    // successful build.
    transformNormalMaps({m_vertices, m_indices, m_primitiveType, m_scenePath}, materials, lod);
}

// Order matters: skeleton, walk, then regrouping. A non-finite value seen during the walk fails
// the LOD even when the walk returned true. The declared format is position, normal, one blend
// weight and colour-packed blend indices, plus one UV pair only when UV sets exist.
bool SkinnedMeshDataExporter::build(SceneNode* lodNode, int, int)
{
    if (!findSkeleton(lodNode))
        return false;
    MaterialMap materials;
    if (!walkSkinnedNode(lodNode, Matrix(), materials) || m_nonFiniteInput)
        return false;
    MaterialTable table = regroupBySkinPart(materials);

    m_primitiveType = 4;
    addElement(VertexFloat3, UsagePosition);
    addElement(VertexFloat3, UsageNormal);
    addElement(VertexFloat1, UsageBlendWeight);
    addElement(VertexColor, UsageBlendIndices);
    if (m_uvSetCount > 0)
        addElement(VertexFloat2, UsageTexCoord);

    for (MaterialTriangles& entry : table)
    {
        // A material with no corners at all is listed once by regroupBySkinPart; here it is
        // reported and skipped, not fatal.
        if (entry.corners.empty())
        {
            addError("no mesh found for material!");
            continue;
        }
        // The part is read before cleanup, because cleanup may empty the list and the error text
        // still needs it.
        const int part = entry.corners.front().skinPart;
        removeDegenerateAndDuplicateTriangles(entry.corners);
        if (entry.corners.empty())
            return failExport(formatString("Material %s of skin part %d has no triangle left once degenerate and "
                                           "duplicate triangles are removed",
                                           entry.material->getName().c_str(), part));
        VertexList vertices;
        std::vector<uint32_t> indices;
        if (!weldFrameAndOrder(entry, vertices, indices))
            return false;
        // The 16-bit indices of a larger material would name the wrong vertices.
        if (vertices.size() > kMaxMaterialVertices)
            return failExport("Too many vertices in material. Max 65535 vertices allowed. this mesh: " +
                              std::to_string(vertices.size()));
        // Every skinned material is appended as AlphaOpaque, whatever its attributes say.
        if (!appendMaterial(entry.material, vertices, indices, AlphaOpaque, 1))
            return false;
    }

    finishLod();
    COOK_LOG_INFO << "Found vertices: " << m_vertices.size() << " indices:" << m_indices.size()
                  << " NumMeshParts:" << m_currentPart << " verSize:" << m_stride;
    return true;
}

// Climbs from the LOD node until buildSkeleton yields a non-empty skeleton. On failure, lastTried
// is the highest node tried, which goes into the message. A rest pose with non-finite values also
// fails. Bones without a scene node stay out of m_skeletonIndices, so any mesh skinned to them
// fails later in addBone.
bool SkinnedMeshDataExporter::findSkeleton(SceneNode* lodNode)
{
    SceneNode* node = lodNode;
    const SceneNode* lastTried = lodNode;
    while (node)
    {
        lastTried = node;
        m_skeleton.buildSkeleton(node);
        if (!m_skeleton.isEmpty())
            break;
        // Only the first parent is followed, so the other parents of a node are never searched.
        node = node->getParents().empty() ? nullptr : node->getParents().front();
    }
    if (!node)
    {
        // The artist sees why the export failed, not only the log.
        const std::string text = "Skeleton not found, parentName:" + lastTried->getName();
        COOK_LOG_INFO << text;
        addError(text);
        return false;
    }
    COOK_LOG_INFO << "Skeleton found, node:" << lodNode->getName() << " parent:" << node->getName();
    // The inverse bind matrices come from the bones' rest poses.
    if (!m_skeleton.restPoseFinite())
        return false;
    for (size_t i = 0; i < m_skeleton.getBoneCount(); ++i)
    {
        if (const SceneNode* bone = m_skeleton.getBone(i).node)
            m_skeletonIndices.emplace(bone, static_cast<int>(i));
    }
    return true;
}

// Transforms accumulate down the walk. A mesh node ends the descent, so nodes under a mesh node
// are not visited. Only the first failure stops the walk.
bool SkinnedMeshDataExporter::walkSkinnedNode(SceneNode* node, const Matrix& transform, MaterialMap& materials)
{
    // The skeleton's own subtree holds no skin.
    if (node->getName().find("root_Skeleton") != std::string::npos)
        return true;
    if (UtilMeshNode* mesh = exactKind<UtilMeshNode>(node))
        return addSkinnedMesh(*mesh, transform, materials);
    Matrix current = transform;
    if (const UtilTransformNode* transformNode = exactKind<UtilTransformNode>(node))
        current = transform * transformNode->getLocalMatrix();  // the local matrix applies first
    for (SceneNode* child : node->getChildren())
    {
        if (!walkSkinnedNode(child, current, materials))
            return false;
    }
    return true;
}

// Chooses the mesh's part, then adds the corners of each usable primitive group to the material
// map. Finally it records a MeshPart with the accumulated transform and the last group's material,
// even when every group was skipped.
bool SkinnedMeshDataExporter::addSkinnedMesh(UtilMeshNode& node, const Matrix& transform, MaterialMap& materials)
{
    // Cleared for each mesh node, so firstTimeForMesh suppresses repeated messages only within
    // this mesh.
    m_reportedForMesh.clear();
    const MergeResult merge = mergeTest(node);
    if (merge == MergeResult::Failed)
        return false;
    if (merge == MergeResult::NewPart)
        ++m_currentPart;
    // Checked after the increment. Parts are numbered from 0, so a part number equal to
    // kMaxSkinParts is one too many.
    if (m_currentPart >= kMaxSkinParts)
    {
        warnAndReport(formatString("Too many meshes %d, max %d meshes per skinnedMesh", m_currentPart, kMaxSkinParts));
        return false;
    }

    const MeshBuffers buffers = meshBuffers(node);
    // This flag is only ever set here, never cleared, so one mesh with normals marks the whole
    // LOD.
    if (buffers.vertices && buffers.vertices->getNormalCount() > 0)
        m_hasNormals = true;
    COOK_LOG_INFO << " PartIndex:" << m_currentPart << " MeshNodeName:" << node.getName()
                  << " numVers:" << (buffers.vertices ? buffers.vertices->getVertexCount() : 0);

    Material* lastMaterial = nullptr;
    UsedVertices used;
    int groupNumber = 0;
    for (const PrimitiveGroup& group : buffers.groups())
    {
        Material* material = group.getMaterial();
        lastMaterial = material;
        const int number = groupNumber++;
        // An incomplete buffer set skips every group, yet lastMaterial still follows each group's
        // material.
        if (!buffers.complete() || !isExportedMaterial(node, material, "- Check spelling of collisionMesh node."))
            continue;
        const size_t uvSets = buffers.vertices->getUvSetCount();
        // Extra UV sets are accepted only for materials declaring more than three textures. For
        // example, two sets with three textures drops the group after reporting it.
        if (uvSets > 1 && intAttribute(*material, "kelo_NumFxTextures") <= 3)
        {
            addError(formatString("%s matGroupIt %d %s has unsupported amount of UV sets used %d! Max UV count in "
                                  "this version is 1.\nExport of this mesh will be flawed",
                                  node.getName().c_str(), number, material->getName().c_str(),
                                  static_cast<int>(uvSets)));
            continue;
        }
        addGroupCorners(node, buffers, group, materials[material], used);
    }
    checkUsedValues(node, buffers, used);

    MeshPart part;
    part.transform = transform;
    part.name = node.getName();
    part.material = lastMaterial;
    m_parts.push_back(part);
    COOK_LOG_INFO << "nBones used from skeleton so far:" << currentPalette().size();
    return true;
}

// Opens a new part when none exists yet or the current palette is full. Outside kit exports it
// also opens one when the current palette already has bones. Otherwise it adds each influence in
// merge mode. If the palette overflows, the saved copy is restored so the new part starts from a
// palette without this mesh's bones. An unknown bone fails the mesh.
SkinnedMeshDataExporter::MergeResult SkinnedMeshDataExporter::mergeTest(const UtilMeshNode& node)
{
    if (m_currentPart < 0 || currentPalette().size() >= static_cast<size_t>(kMaxPaletteBones))
        return MergeResult::NewPart;
    if (!currentPalette().empty())
    {
        if (!isKitExport())
        {
            COOK_LOG_INFO << "xo: Merging mesh parts doesn't not work (probably never has!), bailing merge process.";
            return MergeResult::NewPart;
        }
        COOK_LOG_INFO << "xo: Allowing mesh merge for kit meshes.";
    }
    const Palette before = currentPalette();
    for (size_t i = 0; i < node.getInfluenceObjectCount(); ++i)
    {
        const SceneNode* bone = node.getInfluenceObject(i);
        if (!bone)
            continue;  // an influence the scene did not hold
        const int result = addBone(bone, true);
        if (result == kBoneFailed)
            return MergeResult::Failed;
        if (result == kPaletteFull)
        {
            currentPalette() = before;
            return MergeResult::NewPart;
        }
    }
    return MergeResult::Join;
}

// Returns the bone's local palette index, reusing an existing slot when the bone is already there.
// The bone is pushed before the limit test. For example, with kMaxPaletteBones bones already
// present, the newcomer gets index kMaxPaletteBones and fails the test. mergeTest then discards it
// by restoring its copy; outside merge mode the overflow is reported and kBoneFailed returned.
int SkinnedMeshDataExporter::addBone(const SceneNode* bone, bool mergeMode)
{
    Palette& palette = currentPalette();
    for (size_t i = 0; i < palette.size(); ++i)
    {
        if (palette[i].node == bone)
            return static_cast<int>(i);
    }
    const auto inSkeleton = m_skeletonIndices.find(bone);
    if (inSkeleton == m_skeletonIndices.end())
    {
        const std::string text = formatString(
            "Mesh skinned to no-existing bone:%s   Possibly missing anim_export set to that bone?",
            bone->getName().c_str());
        if (firstTimeForMesh(text))
            warnAndReport(text);
        return kBoneFailed;
    }
    const int local = static_cast<int>(palette.size());
    palette.push_back({bone, inSkeleton->second});
    if (local < kMaxPaletteBones)
        return local;
    if (mergeMode)
        return kPaletteFull;
    const std::string text =
        formatString("%s Skin containing more than %d bones. Total:%d", bone->getName().c_str(), kMaxPaletteBones, local);
    if (firstTimeForMesh(text))
    {
        addError(text);
        COOK_LOG_INFO << text;
    }
    return kBoneFailed;
}

// True only the first time a text is seen since the last clear of m_reportedForMesh.
bool SkinnedMeshDataExporter::firstTimeForMesh(const std::string& text)
{
    return m_reportedForMesh.insert(text).second;
}

// Returns null both for an out-of-range bone slot and for an influence the node stores as null, so
// callers treat the two alike.
const SceneNode* SkinnedMeshDataExporter::influence(const UtilMeshNode& node, int boneIndex)
{
    if (boneIndex < 0 || static_cast<size_t>(boneIndex) >= node.getInfluenceObjectCount())
        return nullptr;
    return node.getInfluenceObject(static_cast<size_t>(boneIndex));
}

// Keeps the two strongest weights among slots whose bone resolves to an influence, without
// renormalising. For example, 0.5, 0.3 and 0.2 on valid bones keep 0.5 and 0.3. On equal weights
// the earlier slot wins, because only a strictly greater weight replaces the current best.
ExportVertex SkinnedMeshDataExporter::makeVertex(const UtilMeshNode& node, const VertexBuffer& vertices,
                                                 size_t vertexIndex, size_t uvSetCount)
{
    ExportVertex v = makeBaseVertex(vertices, vertexIndex, uvSetCount);
    v.skinPart = m_currentPart;
    if (vertices.getBlendWeightCount() == 0)
    {
        if (firstTimeForMesh("no skinning found for mesh"))
            addError("no skinning found for mesh");
        return v;
    }

    // A slot counts when its bone index names a bone the mesh holds; a corner without a
    // skin record of its own has none.
    const int record = vertices.getVertex(vertexIndex).getBlendWeight();
    const BlendWeight* weights = record >= 0 && static_cast<size_t>(record) < vertices.getBlendWeightCount()
                                     ? &vertices.getBlendWeight(static_cast<size_t>(record))
                                     : nullptr;
    const auto strongest = [&](int skip) {
        int best = -1;
        for (int slot = 0; weights && slot < 4; ++slot)
        {
            if (slot != skip && influence(node, weights->m_bones[slot]) &&
                (best < 0 || weights->m_weights[slot] > weights->m_weights[best]))
                best = slot;
        }
        return best;
    };

    const int first = strongest(-1);
    if (first < 0)
    {
        // Bound to local bone 0 in full, as the writer binds a corner without bones.
        if (firstTimeForMesh("no max weight found, bone0"))
            addError("no max weight found, bone0");
        v.blendIndices[0] = 0;
        v.blendIndices[1] = 0;
        v.blendWeights = {1.0f, 0.0f};
        return v;
    }
    const auto localIndex = [&](int slot) {
        const int result = addBone(influence(node, weights->m_bones[slot]), false);
        return result >= 0 ? result : kBoneFailed;
    };
    // Bones are added outside merge mode here, so a palette overflow is reported as an error
    // rather than opening a new part.
    v.blendIndices[0] = localIndex(first);
    v.blendWeights[0] = weights->m_weights[first];
    const int second = strongest(first);
    if (second < 0)
    {
        // The only valid slot takes the full weight, overriding the value just stored in
        // blendWeights[0].
        v.blendWeights = {1.0f, 0.0f};
        v.blendIndices[1] = 0;
        return v;
    }
    v.blendIndices[1] = localIndex(second);
    v.blendWeights[1] = weights->m_weights[second];
    return v;
}

// Produces one entry per part and material pair that has triangles, parts in ascending order and
// materials in the map's order. Triangles are taken whole, three corners at a time, by the part of
// their first corner. Trailing corners short of a full triangle are dropped.
SkinnedMeshDataExporter::MaterialTable SkinnedMeshDataExporter::regroupBySkinPart(const MaterialMap& materials) const
{
    // A material without corners is listed once (and reported); a material a part does
    // not use is simply not one of that part's.
    MaterialTable table;
    for (int part = 0; part <= m_currentPart; ++part)
    {
        for (const auto& [material, corners] : materials)
        {
            if (corners.empty())
            {
                if (part == 0)
                    table.push_back({material, {}});
                continue;
            }
            VertexList partCorners;
            // All three corners of a triangle come from one mesh, so from one part.
            for (size_t t = 0; t + 2 < corners.size(); t += 3)
            {
                if (corners[t].skinPart == part)
                    partCorners.insert(partCorners.end(), corners.begin() + t, corners.begin() + t + 3);
            }
            if (!partCorners.empty())
                table.push_back({material, std::move(partCorners)});
        }
    }
    return table;
}
