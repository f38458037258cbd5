/*
 * Writes glTF binaries for --gltf. exportGameFile loads the input, and the --skeleton file when
 * given, then fills one GlbBuilder. Meshes go through MeshGltf: a root marker node, then geom and
 * LOD nodes with one node per part, or one skinned node per LOD, and materials and textures cached
 * by their source. Collision meshes go through buildCollisionGltf, animations through
 * buildAnimationGltf over a skeleton's joint nodes, and skeletons through addSkeletonNodes alone.
 * Positions, directions and rotations pass through the z mirror of toGltfFrame, toGltfMatrix or
 * quaternionJson, and the encoded bytes are written to options.gltf.
 */
#include "cookview/GameFile.h"

#include "cookview/GlbBuilder.h"
#include "cookview/ImageFile.h"
#include "cookview/PngFile.h"
#include "cookview/SkeletonPose.h"
#include "cookview/TextureLookup.h"
#include "export/animation/AnimationFile.h"
#include "export/animation/KeyMatrix.h"
#include "foundation/FileCommit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace
{

// Animation files keep no rate: keys are the scene's frames, which scenebuild samples at
// 30 per second by default.
constexpr float kFramesPerSecond = 30.0f;

// Sets error and returns the status, so each failure is a single return statement.
int failWith(int status, std::string& error, std::string text)
{
    error = std::move(text);
    return status;
}

// A parent below 0 leaves the node without a parent; otherwise the new index is appended to the
// parent's children array, which is created with the first child.
int addNode(GlbBuilder& glb, nlohmann::json node, int parent)
{
    const int index = glb.append("nodes", std::move(node));
    if (parent >= 0)
    {
        nlohmann::json& children = glb.document()["nodes"][parent]["children"];
        if (!children.is_array())
            children = nlohmann::json::array();
        children.push_back(index);
    }
    return index;
}

// The root becomes the scene's only top-level node; each export calls this once, since a second
// call would replace the scenes list.
int addRoot(GlbBuilder& glb, const std::string& name)
{
    const int root = addNode(glb, {{"name", name}}, -1);
    glb.document()["scene"] = 0;
    glb.document()["scenes"] = nlohmann::json::array({{{"nodes", {root}}}});
    return root;
}

nlohmann::json quaternionJson(const Quaternion& q)
{
    // Mirroring z turns the rotation's axis (x, y, z) into (-x, -y, z) and its sense
    // around; together: (x, y, -z, w).
    Quaternion r(q.x, q.y, -q.z, q.w);
    // Normalizes after the mirror; a zero or non-finite length falls back to a default Quaternion
    // instead of dividing by it.
    const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    if (length > 0 && std::isfinite(length))
        r = Quaternion(r.x / length, r.y / length, r.z / length, r.w / length);
    else
        r = Quaternion();
    return {r.x, r.y, r.z, r.w};
}

nlohmann::json vectorJson(const Vector3& v)
{
    const Vector3 g = toGltfFrame(v);
    return {g.x, g.y, g.z};
}

// One joint node per bone, children under their parents and roots under parent.
std::vector<int> addSkeletonNodes(GlbBuilder& glb, std::span<const SkeletonFileBone> bones, int parent)
{
    std::vector<int> nodes(bones.size());
    for (size_t i = 0; i < bones.size(); ++i)
    {
        const SkeletonFileBone& bone = bones[i];
        // nodes is filled in order, so a parent is found only when its index is below the child's;
        // any other parent value hangs the bone under parent.
        nodes[i] = addNode(glb,
                           {{"name", bone.name},
                            {"rotation", quaternionJson(bone.rotation)},
                            {"translation", vectorJson(bone.position)}},
                           bone.parent < i ? nodes[bone.parent] : parent);
    }
    return nodes;
}

std::string uriEscaped(const std::string& path)
{
    static const char* hex = "0123456789ABCDEF";
    std::string uri;
    for (unsigned char c : path)
    {
        // Backslashes become slashes, letters, digits and "/._-~" pass unchanged, and every other
        // byte becomes %XX: "a b\c.dds" gives "a%20b/c.dds".
        const char character = c == '\\' ? '/' : static_cast<char>(c);
        if (std::isalnum(c) || std::string_view("/._-~").find(character) != std::string_view::npos)
            uri += character;
        else
            uri += {'%', hex[c >> 4], hex[c & 15]};
    }
    return uri;
}

// Exports one CookedMesh. It keeps references to the mesh and the options, so both must outlive
// it. build runs once, and only then is glb() taken.
class MeshGltf
{
public:
    MeshGltf(const CookedMesh& mesh, const CookViewOptions& options) : m_mesh(mesh), m_options(options), m_textures(options.input) {}

    bool build(const std::vector<SkeletonFileBone>* skeleton, std::string& error)
    {
        // Indexed by CookedMeshKind's order.
        static const char* const markers[] = {"root_staticMesh", "root_bundledMesh", "root_skinnedMesh"};
        const int root = addRoot(m_glb, markers[static_cast<int>(m_mesh.kind)]);
        // The skin is added before any mesh, so it is skins[0], which each skinned mesh node below
        // names.
        if (m_mesh.kind == CookedMeshKind::Skinned)
            addSkin(skeleton, root);
        const size_t firstGeom = m_options.geom.value_or(0);
        // Without --geom every geom is exported, with it only that one; --geom 2 on a file with 2
        // geoms fails with "geom 2 does not exist (the file has 2)".
        const size_t endGeom = m_options.geom ? firstGeom + 1 : m_mesh.geoms.size();
        if (firstGeom >= m_mesh.geoms.size())
        {
            error = "geom " + std::to_string(firstGeom) + " does not exist (the file has " +
                    std::to_string(m_mesh.geoms.size()) + ")";
            return false;
        }
        for (size_t g = firstGeom; g < endGeom; ++g)
        {
            const int geomNode = addNode(m_glb, {{"name", "geom" + std::to_string(g)}}, root);
            const std::vector<CookedLod>& lods = m_mesh.geoms[g];
            if (m_options.lod && *m_options.lod >= lods.size())
            {
                error = "LOD " + std::to_string(*m_options.lod) + " does not exist (geom " + std::to_string(g) +
                        " has " + std::to_string(lods.size()) + ")";
                return false;
            }
            // Without --lod every LOD of the geom is exported; with it only that one, checked
            // above for each geom.
            for (size_t l = m_options.lod.value_or(0); l < (m_options.lod ? *m_options.lod + 1 : lods.size()); ++l)
            {
                const std::string name = "geom" + std::to_string(g) + "_lod" + std::to_string(l);
                const int lodNode = addNode(m_glb, {{"name", "lod" + std::to_string(l)}}, geomNode);
                if (m_mesh.kind == CookedMeshKind::Skinned)
                {
                    // A skinned LOD is one mesh over all its triangles (no part filter), bound to
                    // skin 0.
                    addNode(m_glb, {{"name", name}, {"mesh", addMesh(lods[l], name, std::nullopt)}, {"skin", 0}}, lodNode);
                    continue;
                }
                // A node per part, so parts that share their shape (the wheels of a car,
                // stored in their own space) stay apart.
                std::set<uint8_t> parts;
                // A triangle's part is its first corner's, the same rule addMesh uses to pick a
                // part's triangles.
                for (const CookedMaterial& material : lods[l].materials)
                    for (size_t t = 0; t < material.triangles.size(); t += 3)
                        parts.insert(m_mesh.vertices[material.triangles[t]].part);
                for (uint8_t part : parts)
                {
                    const std::string partName = name + "_part" + std::to_string(part);
                    addNode(m_glb, {{"name", partName}, {"mesh", addMesh(lods[l], partName, part)}}, lodNode);
                }
            }
        }
        return true;
    }

    GlbBuilder& glb() { return m_glb; }

private:
    // Skinned meshes: one skin over the skeleton's bones (--skeleton), else over every
    // bone the skin parts name, placed where their inverse bind matrices say.
    void addSkin(const std::vector<SkeletonFileBone>* skeleton, int root)
    {
        // The first id wins: emplace keeps the matrix from the first LOD and part that names a
        // bone.
        std::map<int32_t, std::array<float, 16>> inverseBinds;
        for (const std::vector<CookedLod>& geom : m_mesh.geoms)
            for (const CookedLod& lod : geom)
                for (const std::vector<CookedSkinBone>& part : lod.skinParts)
                    for (const CookedSkinBone& bone : part)
                        inverseBinds.emplace(bone.id, bone.inverseBind);
        const int skeletonNode = addNode(m_glb, {{"name", "skeleton"}}, root);
        std::vector<int> jointNodes;
        std::vector<std::array<float, 16>> matrices;
        // With a skeleton, joint i is bone i. Its inverse bind is the file's when a skin part
        // names the bone, else the inverse of the bone's world matrix from skeletonWorldMatrices.
        if (skeleton)
        {
            jointNodes = addSkeletonNodes(m_glb, *skeleton, skeletonNode);
            const std::vector<Matrix4> world = skeletonWorldMatrices(*skeleton);
            for (size_t i = 0; i < skeleton->size(); ++i)
            {
                m_jointOfBone[int32_t(i)] = uint16_t(i);
                const auto stored = inverseBinds.find(int32_t(i));
                if (stored != inverseBinds.end())
                    matrices.push_back(toGltfMatrix(stored->second));
                else
                    matrices.push_back(toGltfMatrix(flatten(rigidInverse(world[i]))));
            }
        }
        // Map order, so leftover ids become joints in ascending id order after the skeleton's
        // joints.
        for (const auto& [id, inverse] : inverseBinds)
        {
            if (m_jointOfBone.count(id))
                continue;
            // A bone the skeleton lacks (or no skeleton): a joint standing at its bind pose.
            m_jointOfBone[id] = static_cast<uint16_t>(jointNodes.size());
            // The node's matrix is the inverse of the stored inverse bind; both go through
            // toGltfMatrix like every other matrix.
            jointNodes.push_back(addNode(m_glb,
                                         {{"name", "bone" + std::to_string(id)},
                                          {"matrix", toGltfMatrix(flatten(rigidInverse(unflatten(inverse))))}},
                                         skeletonNode));
            matrices.push_back(toGltfMatrix(inverse));
        }
        // A skin with no bones at all still gets one joint, with an identity inverse bind, since a
        // glTF skin needs at least one joint.
        if (jointNodes.empty())
        {
            jointNodes.push_back(addNode(m_glb, {{"name", "bone0"}}, skeletonNode));
            matrices.push_back(flatten(Matrix4::identity()));
        }
        m_glb.append("skins", {{"joints", jointNodes}, {"inverseBindMatrices", m_glb.addMatrices(matrices)},
                               {"skeleton", skeletonNode}});
    }

    // Row-major order: element i is row i / 4 and column i % 4, the layout of CookedSkinBone's
    // inverseBind.
    static std::array<float, 16> flatten(const Matrix4& m)
    {
        std::array<float, 16> values;
        for (int i = 0; i < 16; ++i)
            values[i] = m.m[i / 4][i % 4];
        return values;
    }

    static Matrix4 unflatten(const std::array<float, 16>& values)
    {
        Matrix4 m;
        for (int i = 0; i < 16; ++i)
            m.m[i / 4][i % 4] = values[i];
        return m;
    }

    // One glTF material per material of a LOD, shared by its parts.
    int materialIndex(const CookedMaterial& material, const std::string& name)
    {
        // Keyed by the material's address, which stays fixed because the mesh is held by reference
        // for MeshGltf's life; each part of a LOD passes the same material and shares one entry.
        const auto known = m_materialIndex.find(&material);
        if (known != m_materialIndex.end())
            return known->second;
        return m_materialIndex[&material] = addMaterial(material, name);
    }

    int addMaterial(const CookedMaterial& material, const std::string& name)
    {
        nlohmann::json extras = {{"effect", material.effect}, {"technique", material.technique},
                                 {"textures", material.textures}, {"alphaMode", material.alphaMode}};
        // Non-metallic and fully rough; only the first texture becomes the base colour, and the
        // full list stays in extras.
        nlohmann::json pbr = {{"metallicFactor", 0.0}, {"roughnessFactor", 1.0}};
        if (!material.textures.empty())
            pbr["baseColorTexture"] = {{"index", textureIndex(material.textures.front())}};
        nlohmann::json entry = {{"name", name}, {"pbrMetallicRoughness", pbr}, {"extras", extras}};
        // alphaMode 2 gives MASK and 1 gives BLEND; any other value leaves glTF's default, OPAQUE.
        if (material.alphaMode == 2)
            entry["alphaMode"] = "MASK";
        else if (material.alphaMode == 1)
            entry["alphaMode"] = "BLEND";
        return m_glb.append("materials", std::move(entry));
    }

    // A texture found beside the scene is embedded as PNG; one that is not keeps its name
    // as a relative URI.
    int textureIndex(const std::string& name)
    {
        const auto known = m_textureIndex.find(name);
        if (known != m_textureIndex.end())
            return known->second;
        int image = -1;
        // A texture the lookup finds is re-encoded from its packed pixels: bits 16 to 23 give red,
        // 8 to 15 green, 0 to 7 blue, and the top byte is dropped.
        if (const std::shared_ptr<const TextureImage> texture = m_textures.find(name))
        {
            std::vector<uint8_t> rgb;
            rgb.reserve(texture->pixels.size() * 3);
            for (uint32_t pixel : texture->pixels)
                rgb.insert(rgb.end(), {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel)});
            std::vector<uint8_t> png;
            std::string error;
            if (encodePng(texture->width, texture->height, rgb, png, error))
                image = m_glb.addPngImage(name, png);
        }
        // When the texture is not found or its PNG encoding fails, the image points at the escaped
        // name instead.
        if (image < 0)
            image = m_glb.append("images", {{"name", name}, {"uri", uriEscaped(name)}});
        const int index = m_glb.append("textures", {{"name", name}, {"source", image}});
        // Cached by name, so materials that share a texture share one texture entry and one image.
        m_textureIndex[name] = index;
        return index;
    }

    // The skin part of each material. A LOD with one part is plain; with several, the
    // file does not say which materials belong to which (materials come part by part),
    // so a material moves on to the next part when its bones do not fit the current one.
    std::vector<size_t> materialParts(const CookedLod& lod) const
    {
        std::vector<size_t> parts(lod.materials.size(), 0);
        size_t part = 0;
        // Example: parts of 4 and 6 bones; a material whose highest local index is 3 stays in part
        // 0, and the next one reaching index 5 moves to part 1. No later material goes back, and
        // part stops at the last part even when indexes still pass its size.
        for (size_t m = 0; m < lod.materials.size() && lod.skinParts.size() > 1; ++m)
        {
            size_t highest = 0;
            for (uint32_t v : lod.materials[m].triangles)
                highest = std::max<size_t>({highest, m_mesh.vertices[v].bones[0], m_mesh.vertices[v].bones[1]});
            while (part + 1 < lod.skinParts.size() && highest >= lod.skinParts[part].size())
                ++part;
            parts[m] = part;
        }
        return parts;
    }

    uint16_t jointOf(const CookedLod& lod, size_t part, uint8_t local) const
    {
        // An out-of-range part or local index, or a bone without a joint, maps to joint 0.
        if (part >= lod.skinParts.size() || local >= lod.skinParts[part].size())
            return 0;
        const auto joint = m_jointOfBone.find(lod.skinParts[part][local].id);
        return joint == m_jointOfBone.end() ? 0 : joint->second;
    }

    // The LOD's triangles, of one part when given (a triangle's part is its first
    // corner's), a primitive per material.
    int addMesh(const CookedLod& lod, const std::string& name, std::optional<uint8_t> part)
    {
        const bool skinned = m_mesh.kind == CookedMeshKind::Skinned;
        // Only skinned meshes use the parts; static and bundled meshes pass an empty vector that
        // is never read.
        const std::vector<size_t> parts = skinned ? materialParts(lod) : std::vector<size_t>();
        nlohmann::json primitives = nlohmann::json::array();
        // slot maps a mesh vertex to its index in the current primitive, with UINT32_MAX for
        // unused ones; it is sized once and cleared after each material only where it was set.
        std::vector<uint32_t> slot(m_mesh.vertices.size(), UINT32_MAX);
        for (size_t m = 0; m < lod.materials.size(); ++m)
        {
            const CookedMaterial& material = lod.materials[m];
            std::vector<uint32_t> corners;
            // t + 2 < size skips a trailing partial triangle.
            for (size_t t = 0; t + 2 < material.triangles.size(); t += 3)
                if (!part || m_mesh.vertices[material.triangles[t]].part == *part)
                    corners.insert(corners.end(), material.triangles.begin() + t, material.triangles.begin() + t + 3);
            if (corners.empty())
                continue;
            std::vector<Vector3> positions, normals;
            std::vector<std::vector<Vector2>> uvs(m_mesh.uvSetCount);
            std::vector<std::array<uint16_t, 4>> joints;
            std::vector<std::array<float, 4>> weights;
            std::vector<uint32_t> indices;
            for (uint32_t v : corners)
            {
                // Vertices are copied on first use: corners 7, 9, 7 give indices 0, 1, 0 and copy
                // vertices 7 and 9 once each.
                if (slot[v] == UINT32_MAX)
                {
                    slot[v] = static_cast<uint32_t>(positions.size());
                    const CookedVertex& vertex = m_mesh.vertices[v];
                    positions.push_back(toGltfFrame(vertex.position));
                    normals.push_back(toGltfFrame(vertex.normal));
                    for (size_t set = 0; set < uvs.size(); ++set)
                        uvs[set].push_back(vertex.uv[set]);
                    if (skinned)
                    {
                        const uint16_t first = jointOf(lod, parts[m], vertex.bones[0]);
                        const uint16_t second = jointOf(lod, parts[m], vertex.bones[1]);
                        // A non-finite weight counts as 1; others are clamped to 0..1.
                        const float weight = std::isfinite(vertex.weight) ? std::clamp(vertex.weight, 0.0f, 1.0f) : 1.0f;
                        // One joint at full weight when both bones map to the same joint or the
                        // first has all the weight; otherwise the pair splits it, such as 0.75 and
                        // 0.25.
                        if (first == second || weight == 1.0f)
                        {
                            joints.push_back({first, 0, 0, 0});
                            weights.push_back({1, 0, 0, 0});
                        }
                        else
                        {
                            joints.push_back({first, second, 0, 0});
                            weights.push_back({weight, 1 - weight, 0, 0});
                        }
                    }
                }
                indices.push_back(slot[v]);
            }
            // Resets only the slots this material used, so slot is all UINT32_MAX again for the
            // next material.
            for (uint32_t v : corners)
                slot[v] = UINT32_MAX;
            nlohmann::json attributes = {{"POSITION", m_glb.addPositions(positions)}, {"NORMAL", m_glb.addVectors(normals)}};
            for (size_t set = 0; set < uvs.size(); ++set)
                attributes["TEXCOORD_" + std::to_string(set)] = m_glb.addUvs(uvs[set]);
            if (skinned)
            {
                attributes["JOINTS_0"] = m_glb.addJoints(joints);
                attributes["WEIGHTS_0"] = m_glb.addVec4(weights);
            }
            // The material name drops the part suffix, so every part gets the same name:
            // "geom0_lod1_part3" with material 2 gives "geom0_lod1_material2".
            primitives.push_back({{"attributes", attributes}, {"indices", m_glb.addIndices(indices)},
                                  {"material", materialIndex(material, name.substr(0, name.find("_part")) + "_material" +
                                                                           std::to_string(m))}});
        }
        return m_glb.append("meshes", {{"name", name}, {"primitives", primitives}});
    }

    const CookedMesh& m_mesh;
    const CookViewOptions& m_options;
    TextureLookup m_textures;
    GlbBuilder m_glb;
    // Bone id to joint index in skins[0]; addSkin fills it and jointOf reads it.
    std::map<int32_t, uint16_t> m_jointOfBone;
    // Texture name to texture index, so each texture is added once.
    std::map<std::string, int> m_textureIndex;
    // Source material to glTF material index, shared across a LOD's parts.
    std::map<const CookedMaterial*, int> m_materialIndex;
};

// One node and mesh per collision material of every colN mesh, by geom and part.
void buildCollisionGltf(const CollisionFileContents& file, std::optional<size_t> onlyGeom, GlbBuilder& glb)
{
    const int root = addRoot(glb, "collision");
    // One node per geom, created when the first part with meshes for it appears and shared by the
    // later parts.
    std::map<size_t, int> geomNodes;
    for (size_t slot = 0; slot < file.records.size(); ++slot)
        for (size_t g = 0; g < file.records[slot].size(); ++g)
        {
            // Skips geoms other than --geom and empty slots, so no empty part nodes are made.
            if ((onlyGeom && g != *onlyGeom) || file.records[slot][g].empty())
                continue;
            if (!geomNodes.count(g))
                geomNodes[g] = addNode(glb, {{"name", "geom" + std::to_string(g)}}, root);
            const int partNode = addNode(glb, {{"name", "geom" + std::to_string(g) + "_part" + std::to_string(slot)}}, geomNodes[g]);
            for (const CollisionFileMesh& mesh : file.records[slot][g])
            {
                const std::string colName = "col" + std::to_string(mesh.number);
                const int colNode = addNode(glb, {{"name", colName}}, partNode);
                std::set<uint16_t> materials;
                for (const CollisionFace& face : mesh.faces)
                    materials.insert(face.material);
                for (uint16_t material : materials)
                {
                    std::vector<Vector3> positions;
                    std::vector<uint32_t> indices;
                    // slotOf renumbers the mesh's vertex indexes within this material's primitive,
                    // copying each vertex once.
                    std::map<uint16_t, uint32_t> slotOf;
                    for (const CollisionFace& face : mesh.faces)
                    {
                        if (face.material != material)
                            continue;
                        // Faces are stored with their corners reversed: back to the source's order.
                        for (uint16_t corner : {face.c, face.b, face.a})
                        {
                            const auto [at, added] = slotOf.emplace(corner, static_cast<uint32_t>(positions.size()));
                            if (added)
                                positions.push_back(toGltfFrame(mesh.vertices[corner]));
                            indices.push_back(at->second);
                        }
                    }
                    const std::string name = colName + "_material" + std::to_string(material);
                    // paletteColour's value is read as 0xRRGGBB and scaled to 0..1: 0xFF8000 gives
                    // (1, 0.502, 0, 1).
                    const int materialIndex = glb.append(
                        "materials", {{"name", "collision material " + std::to_string(material)},
                                      {"pbrMetallicRoughness",
                                       {{"baseColorFactor", {((paletteColour(material) >> 16) & 0xFF) / 255.0,
                                                             ((paletteColour(material) >> 8) & 0xFF) / 255.0,
                                                             (paletteColour(material) & 0xFF) / 255.0, 1.0}},
                                        {"metallicFactor", 0.0}}}});
                    const int meshIndex = glb.append(
                        "meshes", {{"name", name},
                                   {"primitives", {{{"attributes", {{"POSITION", glb.addPositions(positions)}}},
                                                    {"indices", glb.addIndices(indices)},
                                                    {"material", materialIndex}}}}});
                    addNode(glb, {{"name", name}, {"mesh", meshIndex}}, colNode);
                }
            }
        }
}

// The animation's frames of one component of one bone.
std::vector<float> componentValues(const std::vector<AnimationRun>& runs, float scale, uint32_t frames)
{
    std::vector<float> values;
    values.reserve(frames);
    // Runs are joined in order, and a constant run repeats its first value for its frameCount
    // frames. A scale of 0 gives zeros instead of dividing. Example: a constant 3-frame run
    // holding 16383 at scale 32767 gives about 0.5 three times.
    for (const AnimationRun& run : runs)
        for (uint8_t f = 0; f < run.frameCount; ++f)
            values.push_back(scale > 0 ? float(run.values[run.constant ? 0 : f]) / scale : 0.0f);
    // Pads with 0 when the runs give too few frames and cuts off any frames past frames.
    values.resize(frames, 0.0f);
    return values;
}

void buildAnimationGltf(const AnimationFile& animation, std::span<const SkeletonFileBone> bones, const std::string& name,
                        GlbBuilder& glb)
{
    const int root = addRoot(glb, "root_animation");
    const std::vector<int> joints = addSkeletonNodes(glb, bones, root);
    // Frame f plays at f / 30 seconds: frame 45 at 1.5.
    std::vector<float> times(animation.frameCount);
    for (uint32_t f = 0; f < animation.frameCount; ++f)
        times[f] = float(f) / kFramesPerSecond;
    // One time accessor is shared by every sampler; its bounds are the min and max glTF requires
    // of sampler input.
    const int input = glb.addScalars(times, true);
    // Rotations are stored at the scale 32767, positions at 2^precision - 1.
    const float positionScale = float((1u << std::min<unsigned>(animation.precision, kAnimationMaxPrecision)) - 1u);
    nlohmann::json channels = nlohmann::json::array();
    nlohmann::json samplers = nlohmann::json::array();
    for (const AnimationBone& bone : animation.bones)
    {
        // A bone the skeleton lacks has no node to target and is skipped, as is every bone when
        // there are no frames.
        if (bone.id >= bones.size() || animation.frameCount == 0)
            continue;
        std::array<std::vector<float>, kAnimationComponentCount> values;
        // The first kAnimationRotationComponentCount components take the rotation scale; below,
        // components 0 to 3 form the quaternion and 4 to 6 the position.
        for (int k = 0; k < kAnimationComponentCount; ++k)
            values[k] = componentValues(bone.components[k], k < kAnimationRotationComponentCount ? 32767.0f : positionScale,
                                        animation.frameCount);
        std::vector<std::array<float, 4>> rotations(animation.frameCount);
        std::vector<Vector3> translations(animation.frameCount);
        for (uint32_t f = 0; f < animation.frameCount; ++f)
        {
            // Each frame's rotation gets the same mirror and normalization as the skeleton's rest
            // rotations.
            const nlohmann::json q = quaternionJson(Quaternion(values[0][f], values[1][f], values[2][f], values[3][f]));
            rotations[f] = {q[0], q[1], q[2], q[3]};
            translations[f] = toGltfFrame(Vector3(values[4][f], values[5][f], values[6][f]));
        }
        const int node = joints[bone.id];
        // Two samplers and two channels per bone, rotation then translation, each channel naming
        // the sampler just pushed.
        samplers.push_back({{"input", input}, {"output", glb.addVec4(rotations)}, {"interpolation", "LINEAR"}});
        channels.push_back({{"sampler", samplers.size() - 1}, {"target", {{"node", node}, {"path", "rotation"}}}});
        samplers.push_back({{"input", input}, {"output", glb.addVectors(translations)}, {"interpolation", "LINEAR"}});
        channels.push_back({{"sampler", samplers.size() - 1}, {"target", {{"node", node}, {"path", "translation"}}}});
    }
    // An animation with no usable bones adds no animation entry and leaves the skeleton on its
    // own.
    if (!channels.empty())
        glb.append("animations", {{"name", name}, {"channels", channels}, {"samplers", samplers}});
}

} // namespace

int exportGameFile(GameFileKind kind, const CookViewOptions& options, std::string& error)
{
    const std::string& path = options.input;
    std::vector<SkeletonFileBone> skeleton;
    // --skeleton is loaded for every kind before the input, so a bad skeleton file fails first.
    if (!options.skeleton.empty() && !loadSkeletonFile(options.skeleton, skeleton, error))
        return kExitBadInput;
    GlbBuilder glb;
    std::string problem;
    switch (kind)
    {
    case GameFileKind::Mesh:
    {
        CookedMesh mesh;
        if (!loadMeshFile(path, mesh, error))
            return kExitBadInput;
        MeshGltf gltf(mesh, options);
        // Build failures, such as a missing geom or LOD, count as command-line errors.
        if (!gltf.build(options.skeleton.empty() ? nullptr : &skeleton, problem))
            return failWith(kExitBadCommand, error, path + ": " + problem);
        // The builder is moved out of MeshGltf, which goes out of scope at the end of this case.
        glb = std::move(gltf.glb());
        break;
    }
    case GameFileKind::Collision:
    {
        CollisionFileContents file;
        if (!loadCollisionFile(path, file, error))
            return kExitBadInput;
        buildCollisionGltf(file, options.geom, glb);
        break;
    }
    case GameFileKind::Animation:
    {
        if (options.skeleton.empty())
            return failWith(kExitBadCommand, error, path + ": an animation needs its skeleton: --skeleton FILE.ske");
        std::vector<uint8_t> bytes;
        AnimationFile animation;
        if (!readInputFile(path, bytes, error))
            return kExitBadInput;
        if (readAnimationFile(bytes, animation, problem) != AnimationReadResult::Ok)
            return failWith(kExitBadInput, error, path + ": " + problem);
        // The animation is named after the file's stem: "run.kaf" gives "run".
        buildAnimationGltf(animation, skeleton, std::filesystem::path(path).stem().string(), glb);
        break;
    }
    case GameFileKind::Skeleton:
    {
        // For a skeleton input, the input itself fills skeleton and replaces any --skeleton read
        // above.
        if (!loadSkeletonFile(path, skeleton, error))
            return kExitBadInput;
        addSkeletonNodes(glb, skeleton, addRoot(glb, "root_skeleton"));
        break;
    }
    case GameFileKind::Samples:
    case GameFileKind::Texture:
        return failWith(kExitBadCommand, error, path + ": only meshes, collision meshes, skeletons and animations export to glTF");
    }
    std::vector<uint8_t> bytes;
    // Encoding failures (past the 32-bit length) and writing failures both report with the output
    // path.
    if (!glb.encode(bytes, problem) || !writeFileReplacing(options.gltf, bytes, problem))
        return failWith(kExitBadInput, error, options.gltf + ": " + problem);
    return kExitOk;
}
