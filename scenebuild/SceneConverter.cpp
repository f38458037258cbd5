#include "scenebuild/SceneConverter.h"

#include "foundation/StringUtil.h"
#include "scenebuild/AnimationSampling.h"
#include "scenebuild/MeshConversion.h"

#include <assimp/types.h> // the matrix and quaternion operations

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace
{
constexpr size_t MaxPathBytes = 1499; // the reader's limit, the terminating zero not counted
constexpr double MaxFrames = 36000; // 20 minutes at 30 frames a second
constexpr size_t MaxKeys = 20000000; // about 560 MB of key records

bool isMarker(const std::string& name)
{
    return toLowerCopy(name).rfind("root_", 0) == 0;
}

// A name the material file can carry inside double quotes.
std::string quotable(std::string text)
{
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '"' || c == '\r' || c == '\n'; }, '_');
    return text;
}

std::string uniqueName(std::string name, SiblingNames& siblings)
{
    std::replace(name.begin(), name.end(), '|', '_');
    std::string candidate = name;
    const std::string lower = toLowerCopy(name);
    if (siblings.taken.count(lower))
    {
        int& n = siblings.nextSuffix.try_emplace(lower, 2).first->second;
        while (siblings.taken.count(toLowerCopy(name + "_" + std::to_string(n))))
            ++n;
        candidate = name + "_" + std::to_string(n++);
    }
    siblings.taken.insert(toLowerCopy(candidate));
    return candidate;
}

// Names of the marker tree itself, which are never bones.
bool isGroupingName(const std::string& name)
{
    const std::string lower = toLowerCopy(name);
    auto numbered = [&](const char* prefix) {
        const size_t length = std::strlen(prefix);
        return lower.size() > length && lower.compare(0, length, prefix) == 0 && std::isdigit(static_cast<unsigned char>(lower[length]));
    };
    return lower.rfind("root_", 0) == 0 || lower.rfind("nonvis", 0) == 0 || numbered("geom") || numbered("lod") ||
           numbered("col") || lower.rfind("shadow", 0) == 0;
}

SceneKind kindOfMarker(const std::string& name)
{
    const std::string lower = toLowerCopy(name);
    if (lower == "root_skinnedmesh")
        return SceneKind::SkinnedMesh;
    if (lower == "root_skeleton")
        return SceneKind::Skeleton;
    if (lower == "root_animation")
        return SceneKind::Animation;
    return SceneKind::FromNames;
}

const char* markerOf(SceneKind kind)
{
    switch (kind)
    {
    case SceneKind::StaticMesh:
        return "root_staticMesh";
    case SceneKind::BundledMesh:
        return "root_bundledMesh";
    case SceneKind::SkinnedMesh:
        return "root_skinnedMesh";
    case SceneKind::Skeleton:
        return "root_skeleton";
    case SceneKind::Animation:
        return "root_animation";
    case SceneKind::FromNames:
        break;
    }
    return "";
}

// "UCX_Name_01" and the like: collision meshes by the convention of other engines.
bool isCollisionName(const std::string& name)
{
    const std::string lower = toLowerCopy(name);
    for (const char* prefix : {"ucx_", "ubx_", "usp_", "ucp_"})
    {
        if (lower.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

// The object a collision mesh belongs to: the name after the prefix, without a
// trailing "_NN".
std::string collisionTarget(const std::string& name)
{
    std::string target = name.substr(4);
    const size_t underscore = target.rfind('_');
    if (underscore != std::string::npos && underscore + 1 < target.size() &&
        std::all_of(target.begin() + underscore + 1, target.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        target.resize(underscore);
    return target;
}

// "Name_LOD2" gives "Name" and 2; without the suffix, the name and -1.
std::string withoutLod(const std::string& name, int& lod)
{
    lod = -1;
    const std::string lower = toLowerCopy(name);
    const size_t at = lower.rfind("_lod");
    if (at == std::string::npos || at + 4 >= name.size() || name.size() - at > 6 ||
        !std::all_of(name.begin() + at + 4, name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return name;
    lod = std::stoi(name.substr(at + 4));
    return name.substr(0, at);
}

// Every node of the tree, parents before children, without recursing.
std::vector<const aiNode*> nodesInOrder(const aiNode& root)
{
    std::vector<const aiNode*> order;
    std::vector<const aiNode*> pending{&root};
    while (!pending.empty())
    {
        const aiNode* node = pending.back();
        pending.pop_back();
        order.push_back(node);
        for (unsigned c = node->mNumChildren; c-- > 0;)
        {
            if (node->mChildren[c])
                pending.push_back(node->mChildren[c]);
        }
    }
    return order;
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
        if (node.mMeshes[i] < m_scene.mNumMeshes && m_scene.mMeshes[node.mMeshes[i]] &&
            m_scene.mMeshes[node.mMeshes[i]]->mNumBones > 0)
            return true;
    }
    return false;
}

void SceneConverter::selectJoints()
{
    const std::vector<const aiNode*> order = nodesInOrder(*m_scene.mRootNode);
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
    for (const aiNode* node : order)
    {
        const bool scoped = node->mParent && (inScope.count(node->mParent) || (everywhere && !node->mParent->mParent) ||
                                              kindOfMarker(node->mParent->mName.C_Str()) == SceneKind::Skeleton ||
                                              kindOfMarker(node->mParent->mName.C_Str()) == SceneKind::Animation);
        if (!scoped)
            continue;
        inScope.insert(node);
        if (node->mNumMeshes == 0 && !isGroupingName(node->mName.C_Str()))
            m_joints.insert(node);
    }
}

SceneConverter::Role SceneConverter::roleOf(const aiNode& node) const
{
    if (m_joints.count(&node))
        return Role::Joint;
    if (node.mNumMeshes > 0)
        return Role::Mesh;
    return node.mNumChildren > 0 ? Role::Transform : Role::Locator;
}

bool SceneConverter::prepareAnimation(int clip, std::string& error)
{
    if (clip < 0 || static_cast<unsigned>(clip) >= m_scene.mNumAnimations || !m_scene.mAnimations[clip])
        return true;
    const aiAnimation& animation = *m_scene.mAnimations[clip];
    const double ticksPerSecond = animation.mTicksPerSecond > 0 ? animation.mTicksPerSecond : 25.0;
    const double frames = animation.mDuration / ticksPerSecond * m_options.framesPerSecond;
    if (!std::isfinite(frames) || frames < 0 || frames > MaxFrames)
    {
        error = "animation \"" + std::string(animation.mName.C_Str()) + "\" is too long to sample (more than " +
                std::to_string(static_cast<int>(MaxFrames)) + " frames)";
        return false;
    }
    m_frameCount = static_cast<size_t>(std::floor(frames + 0.5)) + 1;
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
            const aiMatrix4x4 meshFrame = m_traits.skinsFromMeshNode ? m_poses.rest(*node) : aiMatrix4x4();
            for (unsigned b = 0; b < mesh.mNumBones; ++b)
            {
                auto found = m_nodesByName.find(mesh.mBones[b]->mName.C_Str());
                if (found != m_nodesByName.end() && m_bound.insert(found->second).second)
                    m_poses.setBindGlobal(*found->second, meshFrame * aiMatrix4x4(mesh.mBones[b]->mOffsetMatrix).Inverse());
            }
        }
    }
}

bool SceneConverter::add(const aiNode* node, const std::string& parentPath, const std::string& name,
                         const aiMatrix4x4& local, Role role, int boneParent, std::string& error)
{
    const std::string path = parentPath.empty() ? name : parentPath + "|" + name;
    if (path.size() > MaxPathBytes)
    {
        error = "node path longer than " + std::to_string(MaxPathBytes) + " bytes: " + path.substr(0, 80) + "...";
        return false;
    }
    m_nodes.push_back({node, path, local, role, boneParent});
    if (node)
        m_paths.emplace(node, path);
    return true;
}

bool SceneConverter::planNode(const aiNode& node, const std::string& parentPath, const aiMatrix4x4& local,
                              int boneParent, SiblingNames& siblingNames, std::string& error)
{
    const Role role = roleOf(node);
    if (!add(&node, parentPath, uniqueName(node.mName.C_Str(), siblingNames), local, role, boneParent, error))
        return false;
    const std::string path = m_nodes.back().path;
    const int childBoneParent = role == Role::Joint ? static_cast<int>(m_nodes.size() - 1) : boneParent;
    SiblingNames childNames;
    for (unsigned c = 0; c < node.mNumChildren; ++c)
    {
        if (node.mChildren[c] &&
            !planNode(*node.mChildren[c], path, node.mChildren[c]->mTransformation, childBoneParent, childNames, error))
            return false;
    }
    return true;
}

// The joints below node, each under the nearest joint above it; the nodes between are
// left out (their transforms are in the keys).
bool SceneConverter::planJoints(const aiNode& node, const std::string& parentPath, int boneParent,
                                SiblingNames& siblingNames, std::string& error)
{
    for (unsigned c = 0; c < node.mNumChildren; ++c)
    {
        const aiNode* child = node.mChildren[c];
        if (!child)
            continue;
        if (!m_joints.count(child))
        {
            if (!planJoints(*child, parentPath, boneParent, siblingNames, error))
                return false;
            continue;
        }
        if (!add(child, parentPath, uniqueName(child->mName.C_Str(), siblingNames), child->mTransformation,
                 Role::Joint, boneParent, error))
            return false;
        SiblingNames childNames;
        if (!planJoints(*child, m_nodes.back().path, static_cast<int>(m_nodes.size() - 1), childNames, error))
            return false;
    }
    return true;
}

bool SceneConverter::planFromNames(std::vector<std::string>& warnings, std::string& error)
{
    const aiNode& root = *m_scene.mRootNode;
    // The importer's own root (a file name, "ROOT", "RootNode") is left out unless it is
    // a marker or holds meshes; its transform moves into its children.
    std::vector<std::pair<const aiNode*, aiMatrix4x4>> tops;
    if (root.mNumMeshes > 0 || isMarker(root.mName.C_Str()))
        tops.emplace_back(&root, root.mTransformation);
    else
    {
        for (unsigned c = 0; c < root.mNumChildren; ++c)
        {
            if (root.mChildren[c])
                tops.emplace_back(root.mChildren[c], root.mTransformation * root.mChildren[c]->mTransformation);
        }
    }

    std::string parentPath;
    std::vector<std::string> under;
    SceneParse::splitPath(m_options.under, under);
    if (!m_options.under.empty())
    {
        for (const std::string& component : under)
        {
            if (!add(nullptr, parentPath, component, aiMatrix4x4(), Role::Transform, -1, error))
                return false;
            parentPath = m_nodes.back().path;
        }
        m_kind = kindOfMarker(under.front());
    }
    else if (tops.size() > 1)
    {
        // The reader builds the first record's tree only: keep one top node, a marker first.
        auto keep = std::find_if(tops.begin(), tops.end(), [](const auto& top) { return isMarker(top.first->mName.C_Str()); });
        if (keep == tops.end())
            keep = tops.begin();
        for (const auto& top : tops)
        {
            if (top.first != keep->first)
                warnings.push_back(std::string("top-level node \"") + top.first->mName.C_Str() +
                                   "\" left out: scenecook reads one top-level node (use --under to keep all)");
        }
        tops = {*keep};
    }
    if (m_options.under.empty() && !tops.empty())
    {
        m_kind = kindOfMarker(tops.front().first->mName.C_Str());
        m_top = rigidPoseOf(tops.front().second);
    }
    SiblingNames topNames;
    for (const auto& [node, local] : tops)
    {
        if (!planNode(*node, parentPath, local, -1, topNames, error))
            return false;
    }
    return true;
}

bool SceneConverter::planKind(std::string& error, std::vector<std::string>& warnings)
{
    const aiNode& root = *m_scene.mRootNode;
    const std::string marker = markerOf(m_kind);
    if (!add(nullptr, "", marker, aiMatrix4x4(), Role::Transform, -1, error))
        return false;
    if (m_kind == SceneKind::StaticMesh || m_kind == SceneKind::BundledMesh)
    {
        if (!add(nullptr, marker, "geom0", aiMatrix4x4(), Role::Transform, -1, error) ||
            !add(nullptr, marker + "|geom0", "lod0", aiMatrix4x4(), Role::Transform, -1, error))
            return false;
        SiblingNames names;
        if (root.mNumMeshes > 0)
            return planNode(root, marker + "|geom0|lod0", root.mTransformation, -1, names, error);
        for (unsigned c = 0; c < root.mNumChildren; ++c)
        {
            if (root.mChildren[c] && !planNode(*root.mChildren[c], marker + "|geom0|lod0",
                                               root.mTransformation * root.mChildren[c]->mTransformation, -1, names, error))
                return false;
        }
        return true;
    }

    SiblingNames names;
    if (m_joints.count(&root))
    {
        if (!add(&root, marker, uniqueName(root.mName.C_Str(), names), root.mTransformation, Role::Joint, -1, error))
            return false;
        SiblingNames childNames;
        if (!planJoints(root, m_nodes.back().path, static_cast<int>(m_nodes.size() - 1), childNames, error))
            return false;
    }
    else if (!planJoints(root, marker, -1, names, error))
        return false;
    const bool hasJoints = m_nodes.size() > 1;
    if (m_kind != SceneKind::SkinnedMesh)
    {
        if (!hasJoints)
            error = "the file holds no joints to build a " + std::string(m_kind == SceneKind::Skeleton ? "skeleton" : "animation") + " from";
        return hasJoints;
    }

    // Skinned meshes go below one geom and LOD, in the frame the joints' keys start from.
    const std::string lodPath = marker + "|geom0|lod0";
    if (!add(nullptr, marker, "geom0", aiMatrix4x4(), Role::Transform, -1, error) ||
        !add(nullptr, marker + "|geom0", "lod0", aiMatrix4x4(), Role::Transform, -1, error))
        return false;
    SiblingNames meshNames;
    size_t skinned = 0;
    for (const aiNode* node : nodesInOrder(root))
    {
        if (node->mNumMeshes == 0)
            continue;
        if (!isSkinned(*node))
        {
            warnings.push_back(std::string("\"") + node->mName.C_Str() + "\" left out: its meshes are not skinned");
            continue;
        }
        if (!add(node, lodPath, uniqueName(node->mName.C_Str(), meshNames), aiMatrix4x4(), Role::Mesh, -1, error))
            return false;
        ++skinned;
    }
    if (skinned == 0)
    {
        error = "the file holds no skinned mesh to build a skinnedMesh from";
        return false;
    }
    return true;
}

// The conventions of other engines: one geom per top-level object, its NAME_LOD<n>
// meshes in lod<n> (in order, renumbered from 0), collision meshes below a nonvis|col0
// beside the mesh of lod0's last part. Parts keep their place through their world transform.
bool SceneConverter::planLayout(std::string& error, std::vector<std::string>& warnings)
{
    struct Group
    {
        std::string base;
        std::map<int, std::vector<const aiNode*>> lods;
        std::vector<const aiNode*> collision;
    };
    std::vector<Group> groups;
    std::vector<const aiNode*> looseCollision;
    const aiNode& root = *m_scene.mRootNode;
    std::vector<const aiNode*> tops;
    if (root.mNumMeshes > 0)
        tops.push_back(&root);
    for (unsigned c = 0; root.mNumMeshes == 0 && c < root.mNumChildren; ++c)
    {
        if (root.mChildren[c])
            tops.push_back(root.mChildren[c]);
    }
    for (const aiNode* top : tops)
    {
        if (isCollisionName(top->mName.C_Str()))
        {
            looseCollision.push_back(top);
            continue;
        }
        int topLod = -1;
        const std::string base = withoutLod(top->mName.C_Str(), topLod);
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const Group& g) { return toLowerCopy(g.base) == toLowerCopy(base); });
        if (group == groups.end())
            group = groups.insert(groups.end(), Group{base, {}, {}});
        std::map<const aiNode*, int> lodOf{{top, std::max(topLod, 0)}};
        for (const aiNode* node : nodesInOrder(*top))
        {
            int lod = -1;
            withoutLod(node->mName.C_Str(), lod);
            if (node != top)
                lodOf[node] = lod >= 0 ? lod : lodOf[node->mParent];
            if (node->mNumMeshes == 0)
                continue;
            if (isCollisionName(node->mName.C_Str()))
                group->collision.push_back(node);
            else
                group->lods[lodOf[node]].push_back(node);
        }
    }
    for (const aiNode* node : looseCollision)
    {
        const std::string target = toLowerCopy(collisionTarget(node->mName.C_Str()));
        auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return toLowerCopy(g.base) == target; });
        if (group == groups.end() && !groups.empty())
            group = groups.begin();
        if (group == groups.end())
            warnings.push_back(std::string("collision mesh \"") + node->mName.C_Str() + "\" left out: no object to go with");
        else
            group->collision.push_back(node);
    }
    groups.erase(std::remove_if(groups.begin(), groups.end(), [](const Group& g) { return g.lods.empty(); }), groups.end());
    if (groups.empty())
    {
        error = "the file holds no meshes to lay out";
        return false;
    }

    const std::string marker = markerOf(m_kind);
    if (!add(nullptr, "", marker, aiMatrix4x4(), Role::Transform, -1, error))
        return false;
    for (size_t g = 0; g < groups.size(); ++g)
    {
        const std::string geomPath = marker + "|geom" + std::to_string(g);
        if (!add(nullptr, marker, "geom" + std::to_string(g), aiMatrix4x4(), Role::Transform, -1, error))
            return false;
        int lodIndex = 0;
        for (const auto& [sourceLod, parts] : groups[g].lods)
        {
            if (sourceLod != lodIndex)
                warnings.push_back(groups[g].base + "_LOD" + std::to_string(sourceLod) + " becomes lod" + std::to_string(lodIndex) +
                                   ": the LODs are numbered from 0 without gaps");
            const std::string lodPath = geomPath + "|lod" + std::to_string(lodIndex);
            if (!add(nullptr, geomPath, "lod" + std::to_string(lodIndex), aiMatrix4x4(), Role::Transform, -1, error))
                return false;
            SiblingNames names;
            for (const aiNode* part : parts)
            {
                if (!add(part, lodPath, uniqueName(part->mName.C_Str(), names), m_poses.rest(*part), Role::Mesh, -1, error))
                    return false;
            }
            if (lodIndex++ > 0 || groups[g].collision.empty())
                continue;
            // The nonvis node follows the last part's mesh below the part's transform, which
            // the collision meshes stand in.
            aiMatrix4x4 partFrame = m_poses.rest(*parts.back());
            partFrame.Inverse();
            const std::string partPath = m_nodes.back().path;
            if (!add(nullptr, partPath, "nonvis", aiMatrix4x4(), Role::Transform, -1, error) ||
                !add(nullptr, partPath + "|nonvis", "col0", aiMatrix4x4(), Role::Transform, -1, error))
                return false;
            SiblingNames collisionNames;
            for (const aiNode* node : groups[g].collision)
            {
                if (!add(node, partPath + "|nonvis|col0", uniqueName(node->mName.C_Str(), collisionNames),
                         partFrame * m_poses.rest(*node), Role::Mesh, -1, error))
                    return false;
            }
        }
    }
    return true;
}

bool SceneConverter::plan(int clip, std::string& error, std::vector<std::string>& warnings)
{
    if (!prepareAnimation(clip, error))
        return false;
    if (m_options.layoutAuto && m_kind == SceneKind::FromNames)
    {
        // SK_ names a skinned mesh, anything else a static one.
        const aiNode& root = *m_scene.mRootNode;
        bool skinned = toLowerCopy(root.mName.C_Str()).rfind("sk_", 0) == 0;
        for (unsigned c = 0; c < root.mNumChildren; ++c)
            skinned = skinned || (root.mChildren[c] && toLowerCopy(root.mChildren[c]->mName.C_Str()).rfind("sk_", 0) == 0);
        m_kind = skinned ? SceneKind::SkinnedMesh : SceneKind::StaticMesh;
    }
    selectJoints();
    if (m_kind == SceneKind::StaticMesh || m_kind == SceneKind::BundledMesh)
        m_joints.clear();
    const bool layout = m_options.layoutAuto && (m_kind == SceneKind::StaticMesh || m_kind == SceneKind::BundledMesh);
    if (layout ? !planLayout(error, warnings)
               : m_kind == SceneKind::FromNames ? !planFromNames(warnings, error) : !planKind(error, warnings))
        return false;
    prepareBindPose();
    size_t keyedNodes = 0;
    for (const Planned& planned : m_nodes)
        keyedNodes += planned.role == Role::Joint || (planned.node && m_channels.count(planned.node->mName.C_Str()));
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
        const TreeEntry::Kind kinds[] = {TreeEntry::Kind::Transform, TreeEntry::Kind::Joint, TreeEntry::Kind::Mesh,
                                         TreeEntry::Kind::Locator};
        entries.push_back({planned.path, kinds[static_cast<int>(planned.role)]});
    }
    return entries;
}

std::vector<SceneNodeKey> SceneConverter::jointKeys(size_t index)
{
    const Planned& planned = m_nodes[index];
    const aiNode* parent = planned.boneParent >= 0 ? m_nodes[planned.boneParent].node : nullptr;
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
    const bool skinned = m_kind == SceneKind::SkinnedMesh && isSkinned(node);
    if (skinned)
        toTop = matrixOf(m_top).Inverse() * (m_traits.skinsFromMeshNode ? m_poses.rest(node) : aiMatrix4x4());
    ConvertedMesh converted;
    std::vector<std::string> problems;
    if (!convertMeshes(m_scene, meshIndices, m_axes, skinned ? &toTop : nullptr, converted, problems))
    {
        warnings.push_back("\"" + planned.path + "\" holds no triangles; written as a transform");
        writeNode(index, SceneNodeRecord::Transform, 0, sceneFile);
        return false;
    }
    for (const std::string& problem : problems)
        warnings.push_back("\"" + planned.path + "\": " + problem);
    for (const std::string& bone : converted.boneNames)
        converted.mesh.m_influenceNames.push_back(pathOfBone(bone, warnings));
    sceneFile.addMesh(converted.mesh);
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
        spec.id = static_cast<int>(id);
        spec.fx = m_options.fx;
        spec.technique = m_options.technique;
        if (materials[id] < m_scene.mNumMaterials && m_scene.mMaterials[materials[id]])
        {
            const aiMaterial& material = *m_scene.mMaterials[materials[id]];
            spec.name = quotable(material.GetName().C_Str());
            if (const MaterialShading* shading = m_sidecar.find(material.GetName().C_Str()))
            {
                spec.fx = quotable(shading->fx);
                spec.technique = quotable(shading->technique);
            }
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
            meshCount += writeMesh(i, meshCount, sceneFile, materialFile, warnings);
            break;
        }
    }
}
