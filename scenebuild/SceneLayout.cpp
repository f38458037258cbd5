/*
 * Builds m_nodes, the ordered list of nodes to write, and m_paths, each source node's written
 * path, in one of three ways: from the source tree's own names, as a marker tree for the kind
 * asked for, or by grouping objects through LOD and collision naming. Every node goes through add,
 * which joins the parent path with "|" and rejects a path over the byte limit; each planner then
 * stops and returns false on that first error. Entries are appended parents before children, and a
 * joint's boneParent is the index of an earlier entry, so indices taken during recursion stay
 * valid. Names are made unique among the children of one parent through a SiblingNames value
 * shared by those siblings.
 */
#include "scenebuild/SceneConverter.h"

#include "foundation/StringUtil.h"
#include "scenebuild/NodeNames.h"

#include <assimp/types.h> // the matrix operations

#include <algorithm>

// Planning: the tree to write, from the source's names, for a kind, or by the naming
// conventions of other engines.

namespace
{
// Checked against the whole joined path, separators included: a 1499-byte path passes, a 1500-byte
// one fails.
constexpr size_t MaxPathBytes = 1499; // the reader's limit, the terminating zero not counted
} // namespace

// Appends one entry whose path is parentPath|name, or just name when parentPath is empty, as for a
// top node. Nodes the converter invents pass null and get no m_paths entry; emplace keeps the
// first path if one source node were added twice. On overflow nothing is appended, and the error
// quotes only the path's first 80 bytes.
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

// Plans node and its whole subtree depth first, keeping every node, each with its own transform as
// its local. A joint hands its own entry index to its descendants as boneParent; other roles pass
// theirs through, so a joint below a mesh or transform still refers to the nearest joint above it.
// Each level gets a fresh childNames, so names need only be unique among the children of one
// parent.
bool SceneConverter::planNode(const aiNode& node, const std::string& parentPath, const aiMatrix4x4& local,
                              int boneParent, SiblingNames& siblingNames, std::string& error)
{
    const Role role = roleOf(node);
    if (!add(&node, parentPath, uniqueName(node.mName.C_Str(), siblingNames), local, role, boneParent, error))
        return false;
    // Copied rather than referenced: the recursive calls push onto m_nodes, which may reallocate
    // and leave a reference into it dangling.
    const std::string path = m_nodes.back().path;
    // The index of the entry just added, since add appends it last.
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
    // A child that is not a joint is recursed into with the caller's parentPath, boneParent and
    // siblingNames, so joints below it become siblings at this level and must be unique among them
    // too. Its transform is not multiplied in here; each joint's local is its own transform only.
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
        // A new level starts at the joint just added: its path and its index become the parent
        // path and boneParent of the joints below it.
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
    // The root is kept whole when it holds meshes or is itself a marker; otherwise each child
    // becomes a top.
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
    // With --under, each component becomes an invented transform, chained below the one before,
    // and every top is then planned below the last one; the kind is read from the first
    // component's name.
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
    // m_top takes the kept top's transform, with the root's folded in, only when no --under chain
    // was built.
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

// Builds a fresh tree under a marker named for m_kind. Mesh kinds put the source tree below
// marker|geom0|lod0; the other kinds keep joints only, and skinned meshes then add their meshes.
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
        // A root that holds meshes is planned whole; otherwise its children are, with the root's
        // transform folded into each.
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
    // The root itself becomes the first joint when it is one; otherwise the search for joints
    // starts at its children.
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
    // The marker is the only entry added before the joints, so any second entry is a joint.
    const bool hasJoints = m_nodes.size() > 1;
    if (m_kind != SceneKind::SkinnedMesh)
    {
        if (!hasJoints)
            error = "the file holds no joints to build a " + std::string(m_kind == SceneKind::Skeleton ? "skeleton" : "animation") + " from";
        return hasJoints;
    }

    // Skinned meshes go below one geom and LOD, in the frame the joints' keys start from.
    const std::string lodPath = marker + "|geom0|lod0";
    // geom0 and lod0 come after the joints, as siblings of the top joint under the marker.
    if (!add(nullptr, marker, "geom0", aiMatrix4x4(), Role::Transform, -1, error) ||
        !add(nullptr, marker + "|geom0", "lod0", aiMatrix4x4(), Role::Transform, -1, error))
        return false;
    SiblingNames meshNames;
    size_t skinned = 0;
    for (const aiNode* node : nodesInOrder(root))
    {
        if (node->mNumMeshes == 0)
            continue;
        // A mesh without skin is kept only if some ancestor is a joint; the nearest such ancestor
        // is recorded in m_rigidJoint.
        if (!isSkinned(*node))
        {
            // A mesh riding on a joint (a helmet on the head) is bound to it whole.
            const aiNode* joint = node->mParent;
            while (joint && !m_joints.count(joint))
                joint = joint->mParent;
            if (!joint)
            {
                warnings.push_back(std::string("\"") + node->mName.C_Str() + "\" left out: its meshes are not skinned");
                continue;
            }
            m_rigidJoint[node] = joint;
        }
        // Meshes get an identity local, and the count covers both skinned and joint-bound meshes.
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
    // Tops are the root itself when it holds meshes, otherwise its children; the loop condition
    // skips the children in the first case.
    if (root.mNumMeshes > 0)
        tops.push_back(&root);
    for (unsigned c = 0; root.mNumMeshes == 0 && c < root.mNumChildren; ++c)
    {
        if (root.mChildren[c])
            tops.push_back(root.mChildren[c]);
    }
    for (const aiNode* top : tops)
    {
        // Collision-named tops are set aside and matched to a group after all groups exist, so
        // their order among the tops does not matter.
        if (isCollisionName(top->mName.C_Str()))
        {
            looseCollision.push_back(top);
            continue;
        }
        int topLod = -1;
        // Tops whose names differ only by the LOD suffix and case share one group.
        const std::string base = withoutLod(top->mName.C_Str(), topLod);
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const Group& g) { return toLowerCopy(g.base) == toLowerCopy(base); });
        if (group == groups.end())
            group = groups.insert(groups.end(), Group{base, {}, {}});
        // The top's LOD is its own suffix number, or 0 without one.
        std::map<const aiNode*, int> lodOf{{top, std::max(topLod, 0)}};
        for (const aiNode* node : nodesInOrder(*top))
        {
            int lod = -1;
            withoutLod(node->mName.C_Str(), lod);
            // A descendant without a suffix inherits its parent's LOD; this relies on nodesInOrder
            // yielding parents first, as operator[] would otherwise read an unseen parent as 0.
            if (node != top)
                lodOf[node] = lod >= 0 ? lod : lodOf[node->mParent];
            if (node->mNumMeshes == 0)
                continue;
            // Collision meshes at any depth join the group's collision list whatever their LOD.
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
        // Collision with no group of the target's name goes to the first group; only with no
        // groups at all is it left out.
        if (group == groups.end() && !groups.empty())
            group = groups.begin();
        if (group == groups.end())
            warnings.push_back(std::string("collision mesh \"") + node->mName.C_Str() + "\" left out: no object to go with");
        else
            group->collision.push_back(node);
    }
    // Groups with only collision meshes are dropped, and their collision meshes go with them.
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
        // The map yields source LODs in ascending order, so LOD0, LOD2 and LOD5 become lod0, lod1
        // and lod2, with warnings for 2 and 5.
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
                // The lod node carries identity, so each part's local is its rest pose from
                // m_poses.
                if (!add(part, lodPath, uniqueName(part->mName.C_Str(), names), m_poses.rest(*part), Role::Mesh, -1, error))
                    return false;
            }
            // The increment happens after the test, so only the first LOD (lodIndex 0) gets the
            // collision nodes.
            if (lodIndex++ > 0 || groups[g].collision.empty())
                continue;
            // The nonvis node follows the last part's mesh below the part's transform, which
            // the collision meshes stand in.
            aiMatrix4x4 partFrame = m_poses.rest(*parts.back());
            // Inverse works in place; the collision's local becomes inverse(part) * collision, so
            // under the part it keeps its own placement: a part at (2,0,0) and a collision at
            // (3,0,0), unrotated, give a local of (1,0,0).
            partFrame.Inverse();
            // The last entry is the last part just added; parts is never empty, since a LOD list
            // exists only once a part was pushed to it.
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
