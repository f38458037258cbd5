/*
 * Turns an imported aiScene into scene-file nodes and meshes, plus material entries. plan must run
 * before tree or write. It reads one animation clip, settles the asset kind, picks the joints and
 * then calls one of three planners. After that it checks the key budget over m_nodes. write walks
 * m_nodes in order and emits each node by its role. Meshes are numbered consecutively, and the
 * same number names their material object. The shared state is filled during plan and read by the
 * write methods: the name-to-node map, the joint set, the channels, the frame count and the poses.
 */
#include "scenebuild/SceneConverter.h"

#include "foundation/StringUtil.h"
#include "scenebuild/AnimationSampling.h"
#include "scenebuild/MeshConversion.h"
#include "scenebuild/NodeNames.h"

#include <assimp/types.h> // the matrix and quaternion operations

#include <algorithm>
#include <cmath>

namespace
{
constexpr double MaxFrames = 36000; // 20 minutes at 30 frames a second
constexpr size_t MaxKeys = 20000000; // about 560 MB of key records

// A name the material file can carry inside double quotes.
std::string quotable(std::string text)
{
    // Quotes and line breaks become '_', so a name like a"b is written as a_b.
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '"' || c == '\r' || c == '\n'; }, '_');
    return text;
}
} // namespace

SceneConverter::SceneConverter(const aiScene& scene, const SceneBuildOptions& options, const MaterialSidecar& sidecar,
                               const SourceTraits& traits)
    : m_scene(scene), m_options(options), m_sidecar(sidecar), m_traits(traits), m_axes(options.upAxis, options.scale),
      m_kind(options.kind)
{
}

bool SceneConverter::isSkinned(const aiNode& node) const
{
    for (unsigned i = 0; i < node.mNumMeshes; ++i)
    {
        // Mesh indices that are out of range and null meshes are skipped, not trusted.
        if (node.mMeshes[i] < m_scene.mNumMeshes && m_scene.mMeshes[node.mMeshes[i]] &&
            m_scene.mMeshes[node.mMeshes[i]]->mNumBones > 0)
            return true;
    }
    return false;
}

void SceneConverter::selectJoints()
{
    const std::vector<const aiNode*> order = nodesInOrder(*m_scene.mRootNode);
    // try_emplace keeps the first node found for a name, so a later duplicate name never replaces
    // it.
    for (const aiNode* node : order)
        m_nodesByName.try_emplace(node->mName.C_Str(), node);
    auto named = [&](const std::string& name) {
        auto found = m_nodesByName.find(name);
        if (found != m_nodesByName.end())
            m_skinJoints.insert(found->second);
    };
    for (unsigned m = 0; m < m_scene.mNumMeshes; ++m)
    {
        for (unsigned b = 0; m_scene.mMeshes[m] && b < m_scene.mMeshes[m]->mNumBones; ++b)
            named(m_scene.mMeshes[m]->mBones[b]->mName.C_Str());
    }

    if (!m_skinJoints.empty())
    {
        // The skins' bones and every node on the way from one of them up to another.
        m_joints = m_skinJoints;
        // Walks up from each bone. Only when another bone is reached do the nodes passed on the
        // way become joints. With bones A and C and the chain A, B, C, node B joins; a bone with
        // no bone above it adds nothing.
        for (const aiNode* joint : m_skinJoints)
        {
            std::vector<const aiNode*> between;
            for (const aiNode* up = joint->mParent; up; up = up->mParent)
            {
                if (m_skinJoints.count(up))
                {
                    m_joints.insert(between.begin(), between.end());
                    break;
                }
                between.push_back(up);
            }
        }
        return;
    }
    // No skin: the mesh-less nodes below a skeleton or animation marker (or, for those
    // kinds, below the importer's root), leaving out the marker tree's own nodes.
    const bool everywhere = m_kind == SceneKind::Skeleton || m_kind == SceneKind::Animation;
    std::set<const aiNode*> inScope;
    // Relies on order listing each parent before its children, so a node's scope is known once its
    // parent has been visited.
    for (const aiNode* node : order)
    {
        // A node is in scope when its parent is. It is also in scope when its parent is the
        // importer's root, for the skeleton and animation kinds, or when its parent's name marks a
        // skeleton or animation.
        const bool scoped = node->mParent && (inScope.count(node->mParent) || (everywhere && !node->mParent->mParent) ||
                                              kindOfMarker(node->mParent->mName.C_Str()) == SceneKind::Skeleton ||
                                              kindOfMarker(node->mParent->mName.C_Str()) == SceneKind::Animation);
        if (!scoped)
            continue;
        inScope.insert(node);
        // Only mesh-less nodes in scope become joints, and grouping names are left out, but their
        // children still inherit the scope.
        if (node->mNumMeshes == 0 && !isGroupingName(node->mName.C_Str()))
            m_joints.insert(node);
    }
}

SceneConverter::Role SceneConverter::roleOf(const aiNode& node) const
{
    // Joint wins over the other roles, so a bone that also carries meshes is still written as a
    // joint.
    if (m_joints.count(&node))
        return Role::Joint;
    if (node.mNumMeshes > 0)
        return Role::Mesh;
    return node.mNumChildren > 0 ? Role::Transform : Role::Locator;
}

bool SceneConverter::prepareAnimation(int clip, std::string& error)
{
    // An out-of-range or null clip counts as success and touches neither the frame count nor the
    // channels.
    if (clip < 0 || static_cast<unsigned>(clip) >= m_scene.mNumAnimations || !m_scene.mAnimations[clip])
        return true;
    const aiAnimation& animation = *m_scene.mAnimations[clip];
    // A clip with no tick rate is read at 25 ticks a second.
    const double ticksPerSecond = animation.mTicksPerSecond > 0 ? animation.mTicksPerSecond : 25.0;
    // For example, 100 ticks at 25 ticks a second is 4 seconds, which is 120 frames at 30 frames a
    // second.
    const double frames = animation.mDuration / ticksPerSecond * m_options.framesPerSecond;
    if (!std::isfinite(frames) || frames < 0 || frames > MaxFrames)
    {
        error = "animation \"" + std::string(animation.mName.C_Str()) + "\" is too long to sample (more than " +
                std::to_string(static_cast<int>(MaxFrames)) + " frames)";
        return false;
    }
    // Rounds to the nearest frame and adds one so both ends get a key: 120 frames give 121 keys,
    // and 119.6 frames also give 121.
    m_frameCount = static_cast<size_t>(std::floor(frames + 0.5)) + 1;
    // For example, 25 ticks a second sampled at 30 frames a second gives 0.833 ticks between
    // frames.
    m_ticksPerFrame = ticksPerSecond / m_options.framesPerSecond;
    for (unsigned c = 0; c < animation.mNumChannels; ++c)
    {
        if (animation.mChannels[c])
            m_channels.try_emplace(animation.mChannels[c]->mNodeName.C_Str(), animation.mChannels[c]);
    }
    return true;
}

// A skin's offset matrix takes a vertex from the mesh's frame (the world's, or the mesh
// node's for FBX) into the bone's: its inverse places the bone where the skin was bound.
void SceneConverter::prepareBindPose()
{
    for (const aiNode* node : nodesInOrder(*m_scene.mRootNode))
    {
        for (unsigned i = 0; i < node->mNumMeshes; ++i)
        {
            if (node->mMeshes[i] >= m_scene.mNumMeshes || !m_scene.mMeshes[node->mMeshes[i]])
                continue;
            const aiMesh& mesh = *m_scene.mMeshes[node->mMeshes[i]];
            // Sources whose skins are bound in the mesh node's frame get that node's rest pose in
            // front of each inverted offset; the others use the identity.
            const aiMatrix4x4 meshFrame = m_traits.skinsFromMeshNode ? m_poses.rest(*node) : aiMatrix4x4();
            for (unsigned b = 0; b < mesh.mNumBones; ++b)
            {
                auto found = m_nodesByName.find(mesh.mBones[b]->mName.C_Str());
                // m_bound lets only the first mesh that binds a bone set its bind pose, so later
                // skins of the same bone do not overwrite it.
                if (found != m_nodesByName.end() && m_bound.insert(found->second).second)
                    m_poses.setBindGlobal(*found->second, meshFrame * aiMatrix4x4(mesh.mBones[b]->mOffsetMatrix).Inverse());
            }
        }
    }
}

bool SceneConverter::plan(int clip, std::string& error, std::vector<std::string>& warnings)
{
    if (!prepareAnimation(clip, error))
        return false;
    if (m_options.layoutAuto && m_kind == SceneKind::FromNames)
    {
        // SK_ names a skinned mesh, anything else a static one.
        const aiNode& root = *m_scene.mRootNode;
        // Only the root and its direct children are checked, case-insensitively: a child named
        // "Sk_Hero" makes the scene skinned.
        bool skinned = toLowerCopy(root.mName.C_Str()).rfind("sk_", 0) == 0;
        for (unsigned c = 0; c < root.mNumChildren; ++c)
            skinned = skinned || (root.mChildren[c] && toLowerCopy(root.mChildren[c]->mName.C_Str()).rfind("sk_", 0) == 0);
        m_kind = skinned ? SceneKind::SkinnedMesh : SceneKind::StaticMesh;
    }
    selectJoints();
    // Static and bundled meshes never keep joints, whatever selectJoints found.
    if (m_kind == SceneKind::StaticMesh || m_kind == SceneKind::BundledMesh)
        m_joints.clear();
    const bool layout = m_options.layoutAuto && (m_kind == SceneKind::StaticMesh || m_kind == SceneKind::BundledMesh);
    if (layout ? !planLayout(error, warnings)
               : m_kind == SceneKind::FromNames ? !planFromNames(warnings, error) : !planKind(error, warnings))
        return false;
    // The bind poses are set only after planning, once all planned nodes are known, and before any
    // keys or meshes are written.
    prepareBindPose();
    size_t keyedNodes = 0;
    // Joints count whether or not they have a channel, because jointKeys gives them keys anyway.
    for (const Planned& planned : m_nodes)
        keyedNodes += planned.role == Role::Joint || (planned.node && m_channels.count(planned.node->mName.C_Str()));
    // For example, 200 keyed nodes at 121 frames is 24,200 keys, far below MaxKeys.
    if (keyedNodes * m_frameCount > MaxKeys)
    {
        error = std::to_string(keyedNodes) + " animated nodes of " + std::to_string(m_frameCount) +
                " frames each are more keys than a scene file should hold";
        return false;
    }
    return true;
}

std::vector<TreeEntry> SceneConverter::tree() const
{
    std::vector<TreeEntry> entries;
    for (const Planned& planned : m_nodes)
    {
        // Indexed by Role, so this order must match the order in which Role's values are declared.
        const TreeEntry::Kind kinds[] = {TreeEntry::Kind::Transform, TreeEntry::Kind::Joint, TreeEntry::Kind::Mesh,
                                         TreeEntry::Kind::Locator};
        entries.push_back({planned.path, kinds[static_cast<int>(planned.role)]});
    }
    return entries;
}

std::vector<SceneNodeKey> SceneConverter::jointKeys(size_t index)
{
    const Planned& planned = m_nodes[index];
    // A negative boneParent means the joint has no planned bone above it.
    const aiNode* parent = planned.boneParent >= 0 ? m_nodes[planned.boneParent].node : nullptr;
    // Skinned meshes and skeletons get a single bind-pose key, taken relative to the bone parent's
    // bind pose, or to m_top when there is no bone parent. Other kinds get one key per frame,
    // relative to the parent's animated pose.
    if (m_kind == SceneKind::SkinnedMesh || m_kind == SceneKind::Skeleton)
    {
        const RigidPose from = parent ? rigidPoseOf(m_poses.bind(*parent)) : m_top;
        return {m_axes.key(relativePose(from, rigidPoseOf(m_poses.bind(*planned.node))))};
    }
    std::vector<SceneNodeKey> keys;
    for (size_t frame = 0; frame < m_frameCount; ++frame)
    {
        const double ticks = static_cast<double>(frame) * m_ticksPerFrame;
        const RigidPose from = parent ? rigidPoseOf(m_poses.animated(*parent, ticks)) : m_top;
        keys.push_back(m_axes.key(relativePose(from, rigidPoseOf(m_poses.animated(*planned.node, ticks)))));
    }
    return keys;
}

std::vector<SceneNodeKey> SceneConverter::sampleKeys(const Planned& planned, const aiNodeAnim* channel) const
{
    std::vector<SceneNodeKey> keys;
    for (size_t frame = 0; frame < m_frameCount; ++frame)
        keys.push_back(m_axes.key(sampleChannel(*channel, static_cast<double>(frame) * m_ticksPerFrame, planned.local)));
    return keys;
}

void SceneConverter::writeNode(size_t index, int32_t kind, int32_t meshIndex, SceneFileWriter& sceneFile)
{
    const Planned& planned = m_nodes[index];
    auto found = planned.node ? m_channels.find(planned.node->mName.C_Str()) : m_channels.end();
    const aiNodeAnim* channel = found == m_channels.end() ? nullptr : found->second;
    std::vector<SceneNodeKey> keys;
    int32_t flags = 0;
    if (planned.role == Role::Joint)
    {
        keys = jointKeys(index);
        flags = SceneNodeRecord::AnimatedFlag;
        // Without a channel and with onlyAnimatedJoints set, the joint keeps just its first key
        // and drops the animated flag.
        if (!channel && m_options.onlyAnimatedJoints)
        {
            keys.resize(1);
            flags = 0;
        }
    }
    else if (channel)
    {
        keys = sampleKeys(planned, channel);
        flags = SceneNodeRecord::AnimatedFlag;
    }
    sceneFile.addNode(planned.path, kind, meshIndex, flags, keys, m_axes.transform(planned.local));
}

bool SceneConverter::writeMesh(size_t index, int32_t meshIndex, SceneFileWriter& sceneFile,
                               MaterialFileWriter& materialFile, std::vector<std::string>& warnings)
{
    const Planned& planned = m_nodes[index];
    const aiNode& node = *planned.node;
    std::vector<unsigned> meshIndices;
    for (unsigned i = 0; i < node.mNumMeshes; ++i)
    {
        if (node.mMeshes[i] < m_scene.mNumMeshes && m_scene.mMeshes[node.mMeshes[i]])
            meshIndices.push_back(node.mMeshes[i]);
    }
    // Skinned vertices go where the skins bound them, in the frame of the top node.
    aiMatrix4x4 toTop;
    auto rigid = m_rigidJoint.find(&node);
    // Skinned vertex placement applies only to the skinned-mesh kind, and only to meshes that have
    // bones or are tied to a rigid joint.
    const bool skinned = m_kind == SceneKind::SkinnedMesh && (isSkinned(node) || rigid != m_rigidJoint.end());
    if (rigid != m_rigidJoint.end())
    {
        // Where the joint's bind pose takes it: the mesh keeps its place relative to the joint.
        aiMatrix4x4 jointRest = m_poses.rest(*rigid->second);
        // Read right to left: the mesh's rest pose, undone by the joint's rest pose, then the
        // joint's bind pose, all relative to m_top. The mesh therefore keeps its offset from the
        // joint at bind time.
        toTop = matrixOf(m_top).Inverse() * m_poses.bind(*rigid->second) * jointRest.Inverse() * m_poses.rest(node);
    }
    else if (skinned)
        toTop = matrixOf(m_top).Inverse() * (m_traits.skinsFromMeshNode ? m_poses.rest(node) : aiMatrix4x4());
    ConvertedMesh converted;
    std::vector<std::string> problems;
    if (!convertMeshes(m_scene, meshIndices, m_axes, skinned ? &toTop : nullptr, converted, problems))
    {
        // Returns false so write does not advance meshCount, and the next mesh reuses this index.
        warnings.push_back("\"" + planned.path + "\" holds no triangles; written as a transform");
        writeNode(index, SceneNodeRecord::Transform, 0, sceneFile);
        return false;
    }
    for (const std::string& problem : problems)
        warnings.push_back("\"" + planned.path + "\": " + problem);
    if (rigid != m_rigidJoint.end())
    {
        // A rigid mesh becomes a skin with one bone: every vertex is weighted fully to the joint.
        converted.boneNames = {rigid->second->mName.C_Str()};
        converted.mesh.m_skinWeights.clear();
        for (const Vector3& position : converted.mesh.m_verts)
        {
            RSkinWeight whole;
            whole.position = position;
            whole.weights[0] = 1;
            converted.mesh.m_skinWeights.push_back(whole);
        }
    }
    for (const std::string& bone : converted.boneNames)
        converted.mesh.m_influenceNames.push_back(pathOfBone(bone, warnings));
    sceneFile.addMesh(converted.mesh);
    // The object name carries the same index that the node record gets below, which ties the
    // materials to the mesh.
    materialFile.object("mesh" + std::to_string(meshIndex));
    writeMaterials(converted.materials, materialFile);
    writeNode(index, SceneNodeRecord::MeshInstance, meshIndex, sceneFile);
    return true;
}

void SceneConverter::writeMaterials(const std::vector<unsigned>& materials, MaterialFileWriter& materialFile) const
{
    const aiTextureType slots[] = {aiTextureType_DIFFUSE, aiTextureType_BASE_COLOR, aiTextureType_NORMALS,
                                   aiTextureType_SPECULAR};
    for (size_t id = 0; id < materials.size(); ++id)
    {
        MaterialSpec spec;
        // The id is the material's position in the mesh's list, not its index in the scene.
        spec.id = static_cast<int>(id);
        spec.fx = m_options.fx;
        spec.technique = m_options.technique;
        // A bad material index still writes an entry with only the id, FX and technique defaults.
        if (materials[id] < m_scene.mNumMaterials && m_scene.mMaterials[materials[id]])
        {
            const aiMaterial& material = *m_scene.mMaterials[materials[id]];
            spec.name = quotable(material.GetName().C_Str());
            if (const MaterialShading* shading = m_sidecar.find(material.GetName().C_Str()))
            {
                spec.fx = quotable(shading->fx);
                spec.technique = quotable(shading->technique);
            }
            // Only the first texture of each slot is taken. Empty paths and assimp's "*N"
            // embedded-texture references are skipped, and a file shared by two slots is listed
            // once.
            for (aiTextureType slot : slots)
            {
                aiString texture;
                if (material.GetTexture(slot, 0, &texture) != AI_SUCCESS || texture.length == 0 || texture.data[0] == '*')
                    continue;
                const std::string file = quotable(texture.C_Str());
                if (std::find(spec.textures.begin(), spec.textures.end(), file) == spec.textures.end())
                    spec.textures.push_back(file);
            }
        }
        materialFile.material(spec);
    }
}

std::string SceneConverter::pathOfBone(const std::string& name, std::vector<std::string>& warnings) const
{
    auto node = m_nodesByName.find(name);
    auto found = node == m_nodesByName.end() ? m_paths.end() : m_paths.find(node->second);
    if (found != m_paths.end())
        return found->second;
    // A bone with no written node keeps its raw name, and a warning records it.
    warnings.push_back("bone \"" + name + "\" is not among the written nodes");
    return name;
}

void SceneConverter::write(SceneFileWriter& sceneFile, MaterialFileWriter& materialFile,
                           std::vector<std::string>& warnings)
{
    int32_t meshCount = 0;
    for (size_t i = 0; i < m_nodes.size(); ++i)
    {
        const Planned& planned = m_nodes[i];
        switch (planned.role)
        {
        case Role::Joint:
            // A joint's meshes are reported as left out unless the requested kind is a skinned
            // mesh and those meshes carry bones.
            if (planned.node->mNumMeshes > 0 && !(m_options.kind == SceneKind::SkinnedMesh && isSkinned(*planned.node)))
                warnings.push_back("meshes of joint \"" + planned.path + "\" left out");
            writeNode(i, SceneNodeRecord::Joint, 0, sceneFile);
            break;
        case Role::Transform:
            writeNode(i, SceneNodeRecord::Transform, 0, sceneFile);
            break;
        case Role::Locator:
            writeNode(i, SceneNodeRecord::Locator, 0, sceneFile);
            break;
        case Role::Mesh:
            // writeMesh returns true only when it wrote a mesh, so meshCount counts written meshes
            // and the indices stay consecutive.
            meshCount += writeMesh(i, meshCount, sceneFile, materialFile, warnings);
            break;
        }
    }
}
