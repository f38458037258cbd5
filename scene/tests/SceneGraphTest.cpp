/*
 * Tests for the scene node graph: type names and exact kinds, reference counts and live node
 * counts as links are made and broken, link rules for roots and leaves, the Scene's root,
 * insertBelow and replaceNode operations, joint key timing, LOD distances, typed attributes,
 * influence objects, freeing cyclic graphs on clear, and the node factory. Nodes made with new
 * start with one reference that the test must release, and each parent link or influence slot adds
 * one more. Most tests read getLiveNodeCount before and after, so a leaked or double-freed node
 * shows up as a count mismatch.
 */
#include "foundation/testing/TestSupport.h"
#include "scene/NodeFactory.h"
#include "scene/Scene.h"
#include "scene/UtilBaseSplineNode.h"
#include "scene/UtilJointNode.h"
#include "scene/UtilLocatorNode.h"
#include "scene/UtilLodNode.h"
#include "scene/UtilMeshNode.h"
#include "scene/UtilTransformNode.h"

#include <gtest/gtest.h>

namespace
{
// Collects child names in child order so the order can be compared as one vector.
std::vector<std::string> childNames(const SceneNode* node)
{
    std::vector<std::string> names;
    for (const SceneNode* child : node->getChildren())
        names.push_back(child->getName());
    return names;
}

// The node starts with one reference, which belongs to the caller.
template <typename Kind>
Kind* makeNode(const std::string& name)
{
    Kind* node = new Kind();
    node->setName(name);
    return node;
}
} // namespace

// Every kind reports its own class name, and exactKind returns the node only when it is exactly
// the requested class, otherwise nullptr.
TEST(SceneGraph, TypeNamesAreExactKinds)
{
    struct Case
    {
        SceneNode* node;
        const char* typeName;
    };
    const Case cases[] = {
        {new RootNode(), "RootNode"},
        {new BranchNode(), "BranchNode"},
        {new LeafNode(), "LeafNode"},
        {new UtilTransformNode(), "UtilTransformNode"},
        {new UtilJointNode(), "UtilJointNode"},
        {new UtilLocatorNode(), "UtilLocatorNode"},
        {new UtilLodNode(), "UtilLodNode"},
        {new UtilMeshNode(), "UtilMeshNode"},
        {new UtilBaseSplineNode(), "UtilBaseSplineNode"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.node->getTypeName()->getText(), c.typeName);
        // Each case node holds only its creation reference, so this release frees it.
        c.node->release();
    }
    // A subclass is not its base kind.
    UtilMeshNode* mesh = new UtilMeshNode();
    EXPECT_EQ(exactKind<UtilMeshNode>(mesh), mesh);
    EXPECT_EQ(exactKind<LeafNode>(mesh), nullptr);
    mesh->release();
}

TEST(SceneGraph, ChildListsKeepOrderAndCounts)
{
    // Counted relative to the start, because other tests may leave nodes alive.
    const long before = SceneNode::getLiveNodeCount();
    BranchNode* parent = makeNode<BranchNode>("p");
    UtilTransformNode* a = makeNode<UtilTransformNode>("a");
    UtilTransformNode* b = makeNode<UtilTransformNode>("b");
    UtilTransformNode* c = makeNode<UtilTransformNode>("c");
    EXPECT_EQ(SceneNode::getLiveNodeCount(), before + 4);

    EXPECT_TRUE(parent->addChild(a));
    EXPECT_TRUE(parent->addChild(c));
    // Index 1 places b between a and c, giving the order a, b, c.
    EXPECT_TRUE(parent->insertChild(b, 1));
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"a", "b", "c"}));
    // One reference from makeNode plus one from the parent link.
    EXPECT_EQ(b->getRefCount(), 2);
    EXPECT_TRUE(b->hasParent(parent));

    // The same child twice: refused, no extra reference.
    EXPECT_FALSE(parent->addChild(b));
    EXPECT_EQ(b->getRefCount(), 2);

    // Removing the child unlinks it both ways and drops the parent's reference, taking b back to
    // 1.
    EXPECT_TRUE(parent->removeChild(b));
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(b->getRefCount(), 1);
    EXPECT_FALSE(b->hasParent(parent));
    EXPECT_FALSE(parent->removeChild(b));

    // a and c are still children, so releasing them leaves the parent's references; releasing the
    // parent last then frees them together with itself, and the count returns to before.
    for (SceneNode* node : {static_cast<SceneNode*>(a), static_cast<SceneNode*>(b),
                            static_cast<SceneNode*>(c), static_cast<SceneNode*>(parent)})
        node->release();
    EXPECT_EQ(SceneNode::getLiveNodeCount(), before);
}

TEST(SceneGraph, ReleasingAParentKeepsChildrenHeldElsewhere)
{
    const long before = SceneNode::getLiveNodeCount();
    BranchNode* parent = makeNode<BranchNode>("p");
    BranchNode* kept = makeNode<BranchNode>("kept");
    BranchNode* dropped = makeNode<BranchNode>("dropped");
    parent->addChild(kept);
    parent->addChild(dropped);
    // dropped is now held only by its parent.
    dropped->release();
    // Freeing the parent frees dropped, and unlinks kept, which survives on its own reference;
    // that is why one node is left.
    parent->release();
    EXPECT_EQ(SceneNode::getLiveNodeCount(), before + 1);
    EXPECT_EQ(kept->getParentCount(), 0u);
    EXPECT_EQ(kept->getRefCount(), 1);
    kept->release();
    EXPECT_EQ(SceneNode::getLiveNodeCount(), before);
}

TEST(SceneGraph, LinkRulesOfLeafAndRoot)
{
    // Plain new is used here because names do not matter.
    RootNode* root = new RootNode();
    LeafNode* leaf = new LeafNode();
    BranchNode* branch = new BranchNode();
    EXPECT_FALSE(leaf->addChild(branch));     // a leaf never has children
    EXPECT_FALSE(branch->addChild(root));     // a root never has parents
    // A node cannot become its own child.
    EXPECT_FALSE(branch->addChild(branch));
    EXPECT_TRUE(root->addChild(branch));
    EXPECT_TRUE(branch->addChild(leaf));
    EXPECT_EQ(root->getParentCount(), 0u);
    EXPECT_EQ(leaf->getChildCount(), 0u);
    EXPECT_FALSE(root->canHaveParents());
    EXPECT_FALSE(leaf->canHaveChildren());

    // A leaf under two parents detaches from both.
    root->addChild(leaf);
    EXPECT_EQ(leaf->getParentCount(), 2u);
    // Detaching drops the reference from each parent, leaving only the creation reference.
    EXPECT_TRUE(leaf->detachFromParents());
    EXPECT_EQ(leaf->getParentCount(), 0u);
    EXPECT_FALSE(branch->hasChild(leaf));
    EXPECT_EQ(leaf->getRefCount(), 1);
    leaf->release();
    branch->release();
    root->release();
}

TEST(SceneGraph, SetRootWrapsANonRootNode)
{
    Scene scene;
    EXPECT_EQ(scene.getVersion(), 5);
    UtilTransformNode* transform = makeNode<UtilTransformNode>("t");
    // A non-root node is not installed directly. The scene wraps it in a new RootNode and makes it
    // that root's only child.
    scene.setRoot(transform);
    ASSERT_NE(exactKind<RootNode>(scene.getRoot()), nullptr);
    ASSERT_EQ(scene.getRoot()->getChildCount(), 1u);
    EXPECT_EQ(scene.getRoot()->getChildren()[0], transform);
    // The test's reference plus the wrapper root's.
    EXPECT_EQ(transform->getRefCount(), 2);
    // Only the wrapper root keeps the transform alive now.
    transform->release();

    RootNode* root = new RootNode();
    // Read after the new root is created, so the drop of 2 counts only the wrapper root and its
    // transform.
    const long before = SceneNode::getLiveNodeCount();
    scene.setRoot(root);
    EXPECT_EQ(scene.getRoot(), root);
    EXPECT_EQ(SceneNode::getLiveNodeCount(), before - 2); // old root and transform gone
    // The scene keeps its own reference, so the root survives this release until clear.
    root->release();
    scene.clear();
    EXPECT_EQ(scene.getRoot(), nullptr);
}

TEST(SceneGraph, InsertBelowAndReplaceNodeMoveChildren)
{
    Scene scene;
    RootNode* root = new RootNode();
    scene.setRoot(root);
    // The scene holds the root from here on.
    root->release();
    BranchNode* a = makeNode<BranchNode>("a");
    BranchNode* x = makeNode<BranchNode>("x");
    BranchNode* y = makeNode<BranchNode>("y");
    root->addChild(a);
    a->addChild(x);
    a->addChild(y);

    BranchNode* group = makeNode<BranchNode>("group");
    // group takes over all of a's children in their order and becomes a's only child.
    scene.insertBelow(group, a);
    EXPECT_EQ(childNames(a), (std::vector<std::string>{"group"}));
    EXPECT_EQ(childNames(group), (std::vector<std::string>{"x", "y"}));

    BranchNode* b = makeNode<BranchNode>("b");
    // Read after b is created, so the later drop of 1 is a itself.
    const long before = SceneNode::getLiveNodeCount();
    // b takes a's place under root and takes a's children. a keeps no links, so its creation
    // reference is all that is left.
    scene.replaceNode(a, b);
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"b"}));
    EXPECT_EQ(childNames(b), (std::vector<std::string>{"group"}));
    EXPECT_EQ(a->getChildCount(), 0u);
    EXPECT_EQ(a->getParentCount(), 0u);
    // Frees a.
    a->release();
    EXPECT_EQ(SceneNode::getLiveNodeCount(), before - 1);
    for (SceneNode* node : {x, y, group, b})
        node->release();
}

TEST(SceneGraph, KeyTimesMustIncrease)
{
    UtilJointNode* joint = new UtilJointNode();
    bool added = false;
    // addKey returns the new key's index, or -1 with added false when the time is not after the
    // last key.
    EXPECT_EQ(joint->addKey(0.0f, Quaternion(), Vector3(1, 2, 3), added), 0);
    EXPECT_TRUE(added);
    EXPECT_EQ(joint->addKey(1.0f, Quaternion(0, 0, 1, 0), Vector3(), added), 1);
    EXPECT_EQ(joint->addKey(1.0f, Quaternion(), Vector3(), added), -1);
    EXPECT_FALSE(added);
    EXPECT_EQ(joint->getKeyCount(), 2u);
    EXPECT_EQ(joint->getKeyRotation(1), Quaternion(0, 0, 1, 0));
    EXPECT_EQ(joint->getKeyTranslation(0), Vector3(1, 2, 3));

    // Keys now sit at times 0, 1 and 2.
    joint->addKey(2.0f, Quaternion(), Vector3(), added);
    struct Case
    {
        size_t key;
        float time;
        bool changed;
    };
    // Cases run in order and later cases see earlier changes. After key 1 moves to 1.5, moving key
    // 2 to 1.5 is refused because the time must be strictly greater than its predecessor; an equal
    // time to the next key (2.0) is refused the same way.
    const Case cases[] = {
        {0, -1.0f, false}, // key 0 never moves
        {1, 2.0f, false},  // must stay below the next key
        {1, 0.0f, false},  // and above the previous one
        {1, 1.5f, true},
        {2, 9.0f, true},   // the last key only needs to follow its predecessor
        {2, 1.5f, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(joint->setKeyTime(c.key, c.time), c.changed) << c.key << " " << c.time;
    }
    EXPECT_EQ(joint->getKeyTime(1), 1.5f);
    EXPECT_EQ(joint->getKeyTime(2), 9.0f);
    // Only three keys exist, so index 3 fails an assertion that ends the process with code 255.
    EXPECT_EXIT(joint->getKeyRotation(3), testing::ExitedWithCode(255), "");
    joint->release();
}

TEST(SceneGraph, OutOfRangeKeyAssertsWithItsText)
{
    // The failed assertion's text is written to Log.txt, which is read back after the death-test
    // child has exited.
    testsupport::TempDir dir(true);
    EXPECT_EXIT(
        {
            UtilTransformNode node;
            node.getKeyTranslation(0);
        },
        testing::ExitedWithCode(255), "");
    EXPECT_NE(testsupport::readFileText("Log.txt").find("key < m_timeIndices.size() : "),
              std::string::npos);
}

TEST(SceneGraph, LodDistancesFollowChildCount)
{
    UtilLodNode* lod = new UtilLodNode();
    // With no children there are no distances.
    EXPECT_EQ(lod->getLodDistanceCount(), 0u);
    for (int i = 0; i < 4; ++i)
    {
        BranchNode* child = new BranchNode();
        lod->addChild(child);
        // The LOD node's link is now the only reference to each child.
        child->release();
    }
    // One distance per boundary between children: 4 children give 3 distances.
    EXPECT_EQ(lod->getLodDistanceCount(), 3u);
    lod->setLodDistance(2, 40.0f);
    EXPECT_EQ(lod->getLodDistance(2), 40.0f);
    // Distances that were never set read as 0.
    EXPECT_EQ(lod->getLodDistance(0), 0.0f);
    lod->release();
}

TEST(SceneGraph, AttributesKeepTheirType)
{
    UtilTransformNode* node = new UtilTransformNode();
    // The first set fixes the attribute's type as bool, so the int set that follows is refused
    // while another bool set is accepted.
    EXPECT_TRUE(node->setAttribute("anim_export", AttributeValue(true)));
    EXPECT_FALSE(node->setAttribute("anim_export", AttributeValue(int32_t(1))));
    EXPECT_TRUE(node->setAttribute("anim_export", AttributeValue(false)));

    AttributeValue value(0.0f);
    // The stored value replaces value's float content and type.
    ASSERT_TRUE(node->getAttribute("anim_export", value));
    bool flag = true;
    EXPECT_TRUE(value.getBool(flag));
    EXPECT_FALSE(flag);
    int32_t number = 7;
    // A getter of the wrong type fails and leaves its output untouched (7 stays 7). A setter of
    // the wrong type fails the same way.
    EXPECT_FALSE(value.getInt(number));
    EXPECT_EQ(number, 7);
    EXPECT_FALSE(value.setString("x"));
    EXPECT_FALSE(node->getAttribute("missing", value));

    AttributeValue text("fx/a.fx");
    // The copy owns its own text, so changing it leaves the original string as it was.
    AttributeValue copy = text;
    EXPECT_TRUE(copy.setString("other"));
    std::string held;
    text.getString(held);
    EXPECT_EQ(held, "fx/a.fx");
    node->release();
}

TEST(SceneGraph, InfluenceObjectsAreCounted)
{
    UtilJointNode* bone = new UtilJointNode();
    UtilMeshNode* mesh = new UtilMeshNode();
    // Each call returns the new slot's index and takes a reference, so two slots bring bone to 3.
    EXPECT_EQ(mesh->addInfluenceObject(bone), 0u);
    EXPECT_EQ(mesh->addInfluenceObject(bone), 1u);
    EXPECT_EQ(bone->getRefCount(), 3);
    EXPECT_EQ(mesh->getInfluenceObject(1), bone);
    // An empty slot holds no reference; filling it takes one.
    EXPECT_EQ(mesh->addInfluenceObject(nullptr), 2u);
    EXPECT_EQ(mesh->getInfluenceObject(2), nullptr);
    mesh->setInfluenceObject(2, bone);
    EXPECT_EQ(bone->getRefCount(), 4);
    // A trailing empty slot takes no reference, and releasing the mesh frees every filled slot's
    // reference, taking bone from 4 back to 1.
    mesh->addInfluenceObject(nullptr);
    mesh->release();
    EXPECT_EQ(bone->getRefCount(), 1);
    bone->release();
}

// A skin naming an ancestor of its mesh node (or the node itself) makes a reference
// cycle; clearing the scene still frees every node. Other influences stay as they were
// until the graph goes.
TEST(SceneGraph, ClearFreesMeshesWhoseSkinNamesAnAncestor)
{
    // Every node in this scope must be freed by clear, so the count must return here.
    const long before = SceneNode::getLiveNodeCount();
    {
        Scene scene;
        RootNode* root = new RootNode();
        scene.setRoot(root);
        UtilTransformNode* body = makeNode<UtilTransformNode>("body");
        UtilJointNode* bone = makeNode<UtilJointNode>("bone");
        UtilMeshNode* mesh = makeNode<UtilMeshNode>("mesh");
        root->addChild(body);
        root->addChild(bone);
        body->addChild(mesh);
        // body is mesh's parent, root is its ancestor and mesh names itself, which makes three
        // cycles; bone is an unrelated influence.
        mesh->addInfluenceObject(body);
        mesh->addInfluenceObject(bone);
        mesh->addInfluenceObject(root);
        mesh->addInfluenceObject(mesh);
        for (SceneNode* node : std::initializer_list<SceneNode*>{root, body, bone, mesh})
            node->release();
        // All four nodes are held only by the graph and the cycles at this point.
        EXPECT_EQ(SceneNode::getLiveNodeCount(), before + 4);
        scene.clear();
    }
    EXPECT_EQ(SceneNode::getLiveNodeCount(), before);
}

TEST(SceneGraph, FactoryCreatesRegisteredKinds)
{
    // Registering again under the same name replaces the earlier maker, so create returns a
    // UtilJointNode and not a UtilTransformNode.
    NodeFactory::registerKind("UtilJointNode", [] { return new UtilTransformNode(); });
    NodeFactory::registerKind("UtilJointNode", [] { return new UtilJointNode(); });
    SceneNode* node = NodeFactory::create("UtilJointNode");
    ASSERT_NE(exactKind<UtilJointNode>(node), nullptr);
    node->release();
    // An unregistered name yields nullptr.
    EXPECT_EQ(NodeFactory::create("NoSuchNode"), nullptr);
}
