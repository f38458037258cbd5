/*
 * Builds one LOD of a bundled or particle mesh on top of the shared mesh pipeline. build gathers
 * corners through processNode, whose makeVertex override moves corners skinned to a node into that
 * node's space and marks them with it. It then sorts materials, decodes animated UVs and declares
 * the vertex layout. For each material it binds marked corners to the carrying part, welds,
 * alpha-sorts and appends. World inverses and carrying parts are cached per node in maps; the mesh
 * world transform is kept for the mesh node last seen.
 */
#include "export/mesh/BundledMeshDataExporter.h"

#include "export/context/ExportErrorList.h"
#include "export/context/ExportPaths.h"
#include "export/context/MeshExportSettings.h"
#include "export/context/NonFiniteValues.h"
#include "export/mesh/AlphaSortedCopies.h"
#include "export/mesh/MaterialAttributes.h"
#include "foundation/FindFileIgnoringCase.h"
#include "foundation/FormatString.h"
#include "foundation/Log.h"
#include "foundation/OutStream.h"
#include "foundation/StringUtil.h"
#include "platform/graphics/ImageSize.h"
#include "platform/graphics/VectorNormalize.h"
#include "scene/Material.h"
#include "scene/UtilMeshNode.h"
#include "scene/UtilTransformNode.h"
#include "scene/VertexBuffer.h"

#include <algorithm>
#include <cmath>

namespace
{

const SceneNode* firstParent(const SceneNode* node)
{
    return node->getParents().empty() ? nullptr : node->getParents().front();
}

// The node and its ancestors through first parents, nearest first; a loop in the graph
// ends the chain where it closes.
std::vector<const SceneNode*> ancestry(const SceneNode* node)
{
    std::vector<const SceneNode*> chain;
    // The search over the chain stops at a node already seen, so a cyclic parent link cannot loop
    // forever.
    for (const SceneNode* n = node; n && std::find(chain.begin(), chain.end(), n) == chain.end(); n = firstParent(n))
        chain.push_back(n);
    return chain;
}

// The local matrices of the transforms from the node up to the root, the node's first.
Matrix worldTransform(const SceneNode* node)
{
    Matrix world;
    for (const SceneNode* n : ancestry(node))
    {
        if (const UtilTransformNode* transform = exactKind<UtilTransformNode>(n))
            world = transform->getLocalMatrix() * world;
    }
    return world;
}

bool inRange(int index, size_t count)
{
    return index >= 0 && static_cast<size_t>(index) < count;
}

bool beginsWithAlpha(const std::string& materialName)
{
    // A case-insensitive prefix test: "Alpha_test_glass" counts, "glass_alpha" does not.
    return toLowerCopy(materialName).rfind("alpha", 0) == 0;
}

} // namespace

BundledMeshDataExporter::BundledMeshDataExporter(std::string scenePath, bool shadowBlock)
    : MeshDataExporter(std::move(scenePath), shadowBlock)
{
}

ExportVertex BundledMeshDataExporter::makeVertex(const UtilMeshNode& node, const VertexBuffer& vertices,
                                                 size_t vertexIndex, size_t uvSetCount)
{
    ExportVertex v = makeBaseVertex(vertices, vertexIndex, uvSetCount);
    const Vertex& vertex = vertices.getVertex(vertexIndex);
    // Without a valid colour index the corner keeps colour -1, which animateTriangle reads as not
    // animated.
    if (inRange(vertex.getColor(), vertices.getColorCount()))
    {
        const Color4& c = vertices.getColor(static_cast<size_t>(vertex.getColor()));
        v.color = {c.r, c.g, c.b, c.a};
    }
    // Index 0 is the mesh part counter that processMesh raised for this node before making its
    // corners; bound corners have it replaced in bindToParts.
    v.blendIndices = {m_meshPartCounter, 0, 0, 0};
    if (!inRange(vertex.getBlendWeight(), vertices.getBlendWeightCount()))
        return v;

    // Corners of one node are made one after another, so the world transform is computed once per
    // node and reused.
    if (&node != m_worldNode)
    {
        m_worldNode = &node;
        m_meshWorld = worldTransform(&node);
    }
    // Only the first bone decides which node the corner is bound to.
    const int bone = vertices.getBlendWeight(static_cast<size_t>(vertex.getBlendWeight())).m_bones[0];
    const SceneNode* bound =
        inRange(bone, node.getInfluenceObjectCount()) ? node.getInfluenceObject(static_cast<size_t>(bone)) : nullptr;
    if (!bound)
    {
        // Warns once for each run of corners from the same node rather than once per corner.
        if (&node != m_warnedNode)
        {
            m_warnedNode = &node;
            COOK_LOG_WARNING << "Mesh " << node.getName() << " names bone " << bone
                             << ", which it is not bound to; its vertices stay in their part";
        }
        return v;
    }
    // A reference into a std::map stays valid when later nodes are added to it.
    const std::optional<Matrix>& boundInverse = inverseWorld(bound);
    if (!boundInverse)
    {
        // Only the last such problem is kept; build fails with it after processNode returns.
        m_bindingProblem = "Vertices of mesh " + node.getName() + " are bound to " + bound->getName() +
                           ", whose world transform cannot be inverted";
        return v;
    }
    // Into the world from the mesh, then into the bound node's space.
    const Matrix toBound = *boundInverse * m_meshWorld;
    if (countNonFinite(toBound) > 0)
    {
        m_bindingProblem = "Vertices of mesh " + node.getName() + " are bound to " + bound->getName() +
                           ", but a transform above them is not finite";
        return v;
    }
    v.position = toBound.transformPoint(v.position);
    // Renormalized because the matrix may scale the direction.
    v.normal = normalizeVector(toBound.transformDirection(v.normal));
    // The node stays on the corner until bindToParts turns it into a part index.
    v.boundNode = bound;
    return v;
}

const std::optional<Matrix>& BundledMeshDataExporter::inverseWorld(const SceneNode* node)
{
    auto known = m_inverseWorlds.find(node);
    if (known != m_inverseWorlds.end())
        return known->second;
    const Matrix world = worldTransform(node);
    const float determinant = world.rot.determinant();
    std::optional<Matrix> inverse;
    // The rotation's determinant screens out singular or non-finite worlds before inverting; a
    // failed case is cached too, as none.
    if (std::isfinite(determinant) && determinant != 0)
        inverse = world.inverse();
    return m_inverseWorlds.emplace(node, inverse).first->second;
}

int BundledMeshDataExporter::partCarriedBy(const SceneNode* node)
{
    auto known = m_carryingParts.find(node);
    if (known != m_carryingParts.end())
        return known->second;
    int carrying = -1;
    // Walks from the node toward the root and scans the parts from the start for each ancestor.
    // The nearest ancestor that is some part's parent node wins, and among parts with that parent,
    // the first one wins.
    for (const SceneNode* n : ancestry(node))
    {
        // Vertices name their part among the mesh parts, as the LOD block counts them.
        int meshPart = -1;
        for (const MeshPart& part : m_parts)
        {
            if (part.isLocator)
                continue;
            ++meshPart;
            if (part.parentNode == n)
            {
                carrying = meshPart;
                break;
            }
        }
        if (carrying >= 0)
            break;
    }
    // -1 is cached as well, so a node with no carrying part is searched only once.
    m_carryingParts.emplace(node, carrying);
    return carrying;
}

bool BundledMeshDataExporter::bindToParts(VertexList& corners)
{
    for (ExportVertex& v : corners)
    {
        if (!v.boundNode)
            continue;
        const int part = partCarriedBy(v.boundNode);
        // The first unplaced corner fails the whole export; corners after it keep their node.
        if (part < 0)
        {
            COOK_LOG_WARNING << "Vertices bound to " << v.boundNode->getName() << " belong to no part of the LOD";
            return failExport("no parent part mesh found");
        }
        v.blendIndices[0] = part;
        v.boundNode = nullptr;
    }
    return true;
}

UvAspectFactors BundledMeshDataExporter::textureAspect(const Material& material) const
{
    const std::string texture = textAttribute(material, "kelo_FxTexture0");
    // The texture's directory is dropped, with either separator: "maps\\Foo.dds" is looked for as
    // the scene directory plus "/textures/Foo.dds".
    const size_t slash = texture.find_last_of("/\\");
    const std::string directory = sceneDirectory(m_scenePath);
    const std::string path =
        directory + "/textures/" + (slash == std::string::npos ? texture : texture.substr(slash + 1));
    const std::string found = findFileIgnoringCase(directory, path);
    uint32_t width = 0;
    uint32_t height = 0;
    std::string error = "no such file, whatever the case of its name";
    if (!found.empty() && imageSize(found, width, height, error))
        return uvAspectFactors(width, height);
    const std::string text = formatString("RAV: Unable to read texture data!: %s", path.c_str());
    COOK_LOG_WARNING << text;
    COOK_LOG_WARNING << "  " << error << "; the aspect factors of material " << material.getName() << " are (1, 1)";
    addError(text + " (material " + material.getName() + ")");
    return {};
}

// Each kind of problem once per mesh: its first text exactly, then how many triangles
// share it, so colours that are wrong all over one material do not flood the log and
// the error list.
void BundledMeshDataExporter::reportTriangleProblems(const std::vector<std::string>& problems)
{
    struct Kind
    {
        std::string key;  // the text before the colours
        std::string first;
        size_t count = 0;
    };
    std::vector<Kind> kinds;
    for (const std::string& problem : problems)
    {
        // Searching from index 5 skips the ": " right after "RAV", so the key is the text up to
        // the separator before the colours. Texts without a later ": " are their own key.
        const std::string key = problem.substr(0, problem.find(": ", 5));
        auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const Kind& k) { return k.key == key; });
        if (kind == kinds.end())
            kind = kinds.insert(kinds.end(), Kind{key, problem, 0});
        ++kind->count;
    }
    for (const Kind& kind : kinds)
    {
        COOK_LOG_ERROR << kind.first;
        if (kind.count == 1)
        {
            addError(kind.first);
            continue;
        }
        COOK_LOG_ERROR << kind.count << " triangles of this mesh have the problem above (the first one's colours shown)";
        addError(kind.first + " (" + std::to_string(kind.count) + " triangles)");
    }
}

bool BundledMeshDataExporter::animateUvs(MaterialTable& table)
{
    bool animated = false;
    std::vector<std::string> problems;
    for (MaterialTriangles& material : table)
    {
        if (material.material->getName().find("AnimatedUV") == std::string::npos)
            continue;
        animated = true;
        // Any animated material sets the export to two UV sets, whatever the meshes held.
        m_uvSetCount = 2;
        // Shadow blocks store no texture coordinates, so their aspect does not matter.
        const UvAspectFactors aspect = m_shadowBlock ? UvAspectFactors() : textureAspect(*material.material);
        // The count only grows: it starts from the value held so far and takes the largest index
        // of each material.
        uint32_t matrices = getAnimatedUvMatrixCount();
        VertexList& corners = material.corners;
        // Trailing corners that do not make a full triangle are left untouched.
        for (size_t t = 0; t + 3 <= corners.size(); t += 3)
        {
            const std::span<ExportVertex, 3> triangle(&corners[t], 3);
            matrices = std::max(matrices, animateTriangle(triangle, aspect, &problems));
        }
        setAnimatedUvMatrixCount(matrices);
    }
    // Problems from all animated materials of the LOD are grouped together.
    reportTriangleProblems(problems);
    return animated;
}

bool BundledMeshDataExporter::build(SceneNode* lodNode, int lod, int geom)
{
    MaterialMap materials;
    processNode(lodNode, Matrix(), -1, materials);
    // The non-finite values were reported where they were found, so this returns without another
    // error.
    if (m_nonFiniteInput)
        return false;
    if (!m_bindingProblem.empty())
        return failExport(m_bindingProblem);
    // Locators take no index here, matching how partCarriedBy and the per-mesh counter number the
    // parts.
    if (!checkPartIndices(lod, geom, false))
        return false;
    MaterialTable table;
    sortMaterials(table, materials);

    // Once met, animated UVs hold for every later LOD and geom of the export.
    const bool animated = animateUvs(table) || hasAnimatedUvs();
    startDeclaration();
    if (m_uvSetCount >= 1)
        addElement(VertexFloat2, UsageTexCoord, 0);
    // Animated materials may hold two sets and others one; the two checks sit on either side of
    // the second texture coordinate element.
    if (!animated && m_uvSetCount >= 2)
        return failExport("BundledMesh has unsupported amount of UV sets used! Max UV count in this version is 1 (if "
                          "animatedUV 2) .\nExport of this mesh will be flawed");
    if (m_uvSetCount >= 2)
        addElement(VertexFloat2, UsageTexCoord, 1);
    if (animated && m_uvSetCount >= 3)
        return failExport("BundledMesh has unsupported amount of UV sets used! Max UV count for animatedUV geometry "
                          "is 2.\nExport of this mesh will be flawed");

    for (MaterialTriangles& material : table)
    {
        // The table holds only materials with triangles left, so none comes here empty.
        if (!bindToParts(material.corners))
            return false;
        COOK_LOG_INFO << "addTangentSpaceData to material";
        VertexList vertices;
        std::vector<uint32_t> indices;
        if (!weldFrameAndOrder(material, vertices, indices))
            return false;
        const std::string& name = material.material->getName();
        const bool sorted = beginsWithAlpha(name);
        if (sorted)
            indices = alphaSortedCopies(vertices, indices);
        int32_t alphaMode = sorted ? AlphaBlended : AlphaOpaque;
        // An "alpha_test" anywhere in the name wins over blending, but a name beginning with
        // "alpha_test" is still sorted into copies.
        if (toLowerCopy(name).find("alpha_test") != std::string::npos)
            alphaMode = AlphaTested;
        if (!appendMaterial(material.material, vertices, indices, alphaMode, sorted ? kAlphaSortDirections : 1))
            return false;
    }
    COOK_LOG_INFO << "lod vertices:" << m_vertices.size() << " indices:" << m_indices.size();
    finishLod();
    return true;
}

void BundledMeshDataExporter::writeLod(OutStream& out) const
{
    MeshDataExporter::writeLod(out);
    const auto meshParts =
        std::count_if(m_parts.begin(), m_parts.end(), [](const MeshPart& part) { return !part.isLocator; });
    // The count of non-locator parts, the range that vertex part indices fall in, is written after
    // the base's bounds.
    out << static_cast<uint32_t>(meshParts);
}
