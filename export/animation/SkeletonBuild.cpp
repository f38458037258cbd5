/*
 * Builds the exporter's bone list from a scene tree and logs it. Joints with an "anim_export"
 * attribute are collected depth first into ordinary and kit lists, split by "mesh" in the name.
 * The first anchor bone then gets a block of mesh bones bound to transform nodes found by name.
 * Kit bones are appended last, and the parent references kept during collection are rewritten into
 * final indices, giving the order ordinary bones, mesh bones, kit bones.
 */
#include "export/animation/AnimationExporter.h"

#include "export/animation/BoneKeyTrack.h"
#include "export/animation/KeyMatrix.h"
#include "export/context/FindNode.h"
#include "foundation/Log.h"
#include "foundation/StringUtil.h"
#include "scene/UtilJointNode.h"
#include "scene/UtilTransformNode.h"

#include <cctype>

namespace
{

// A bone's parent while the list is being collected: kit bones live in their own list
// until the end, so a parent is an index into one of the two lists.
struct ParentRef
{
    int index = -1;
    bool inKitList = false;
};

struct CollectedBone
{
    SkeletonBone bone;
    ParentRef parent;
};

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// Key 0 of the node as a matrix; a node without keys stands still at the origin.
Matrix4 restMatrix(const SceneNode* node)
{
    const KeyTrack* keys = boneKeyTrack(node);
    if (!keys || keys->getKeyCount() == 0)
        return Matrix4::identity();
    return keyMatrix(keys->getKeyRotation(0), keys->getKeyTranslation(0));
}

// Depth first from root: every joint with an "anim_export" attribute becomes a bone
// whose parent is the nearest such joint above it.
void collectBones(SceneNode* root, std::vector<CollectedBone>& ordinary, std::vector<CollectedBone>& kit)
{
    // An explicit stack, so deep trees do not recurse; each entry carries the parent its bone
    // would have.
    std::vector<std::pair<SceneNode*, ParentRef>> pending;
    if (root)
        pending.push_back({root, ParentRef()});
    while (!pending.empty())
    {
        // Copied, not bound by reference, since pop_back ends the element and parent is changed
        // below for the children.
        auto [node, parent] = pending.back();
        pending.pop_back();
        UtilJointNode* joint = exactKind<UtilJointNode>(node);
        const AttributeValue* exportFlag = joint ? joint->findAttribute("anim_export") : nullptr;
        if (exportFlag)
        {
            CollectedBone collected;
            collected.parent = parent;
            SkeletonBone& bone = collected.bone;
            bone.node = joint;
            bool value = false;
            // A value that does not read as a bool counts as false.
            bone.animExport = exportFlag->getBool(value) && value;
            bone.localMatrix = restMatrix(joint);
            const std::string& name = joint->getName();
            bone.isAnchor = contains(name, "right_ullna") || contains(name, "torus");
            if (contains(name, "mesh"))
            {
                COOK_LOG_INFO << "found kitBone:" << name;
                // The children of this node now take it as their parent.
                parent = {static_cast<int>(kit.size()), true};
                kit.push_back(collected);
            }
            else
            {
                parent = {static_cast<int>(ordinary.size()), false};
                ordinary.push_back(collected);
            }
        }
        const SceneNode::NodeList& children = node->getChildren();
        // Pushed in reverse so the first child is popped first, keeping child order.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.push_back({*child, parent});
    }
}

} // namespace

SceneNode* findTransformNode(SceneNode* start, const std::string& name)
{
    return findFirstNode(start, [&name](const SceneNode& node) {
        const std::string& nodeName = node.getName();
        // A case-insensitive prefix match that must not continue with a digit: for "mesh1",
        // "MESH1_geo" matches but "mesh10" does not.
        return exactKind<UtilTransformNode>(&node) && nodeName.size() >= name.size() &&
               equalsIgnoreCase(nodeName, name, name.size()) &&
               !(nodeName.size() > name.size() && std::isdigit(static_cast<unsigned char>(nodeName[name.size()])));
    });
}

void AnimationExporter::buildSkeleton(SceneNode* root)
{
    m_bones.clear();
    std::vector<CollectedBone> ordinary;
    std::vector<CollectedBone> kit;
    collectBones(root, ordinary, kit);
    for (const CollectedBone& collected : ordinary)
        m_bones.push_back(collected.bone);

    for (size_t anchor = 0; anchor < m_bones.size(); ++anchor)
    {
        if (!m_bones[anchor].isAnchor)
            continue;
        // Sixteen mesh bones when there are no kit bones, eight otherwise.
        const int meshBoneCount = kit.empty() ? 16 : 8;
        for (int i = 1; i <= meshBoneCount; ++i)
        {
            const std::string wanted = "mesh" + std::to_string(i);
            SkeletonBone bone;
            bone.isMeshBone = true;
            bone.parentIndex = static_cast<int>(anchor);
            bone.node = findTransformNode(root, wanted);
            if (bone.node)
            {
                bone.animExport = true;
                COOK_LOG_INFO << "found transformation node:" << bone.node->getName();
            }
            else
            {
                COOK_LOG_INFO << "no transformation node found for:" << wanted;
            }
            // Appended even when not found, so the block always has its full length; such a bone
            // has no node and animExport false.
            m_bones.push_back(bone);
        }
        // Only the first anchor in list order gets mesh bones.
        break;
    }

    // Kit bones go last; a parent in either list now gets its final index (a bone under a
    // kit bone, kit or not, points at where that kit bone ends up).
    const int kitStart = static_cast<int>(m_bones.size());
    for (const CollectedBone& collected : kit)
        m_bones.push_back(collected.bone);
    const auto finalIndex = [kitStart](const ParentRef& parent) {
        return parent.inKitList ? kitStart + parent.index : parent.index;
    };
    // Ordinary bones hold the first positions, so i is also their index in m_bones. Example: 5
    // ordinary and 8 mesh bones put kitStart at 13, and a parent {1, kit} becomes 14.
    for (size_t i = 0; i < ordinary.size(); ++i)
        m_bones[i].parentIndex = finalIndex(ordinary[i].parent);
    for (size_t i = 0; i < kit.size(); ++i)
        m_bones[kitStart + i].parentIndex = finalIndex(kit[i].parent);

    // collectBones finds nothing for a null root, so reaching the log below means root is not
    // null.
    if (m_bones.empty())
        return;
    dumpSkeleton();
    COOK_LOG_INFO << "skeletonBuilt, nBones=" << static_cast<unsigned>(m_bones.size())
                  << " fromNode:" << root->getName();
}

void AnimationExporter::dumpSkeleton() const
{
    int meshBonesSoFar = 0;
    for (size_t i = 0; i < m_bones.size(); ++i)
    {
        const SkeletonBone& bone = m_bones[i];
        if (bone.isMeshBone)
            ++meshBonesSoFar;
        // A node-less mesh bone shows "mesh" plus its place in the block, the same number
        // buildSkeleton searched for, since there is one block of consecutive mesh bones.
        std::string name;
        if (bone.node)
            name = bone.node->getName();
        else if (bone.isMeshBone)
            name = "mesh" + std::to_string(meshBonesSoFar);
        else
            name = "no node found error";
        // The uint16_t cast prints a root's -1 as 65535.
        COOK_LOG_INFO << static_cast<unsigned>(i) << " skeleton bone:" << name << " mother:"
                      << static_cast<unsigned>(static_cast<uint16_t>(bone.parentIndex))
                      << " anim_export:" << (bone.animExport ? 1 : 0);
    }
    COOK_LOG_INFO << "Number of bones contained in skeleton:" << static_cast<unsigned>(m_bones.size());
}
