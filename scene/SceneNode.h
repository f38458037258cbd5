#pragma once

#include "scene/NodeName.h"

#include <map>
#include <string>
#include <vector>

// The base of every scene node. Nodes are reference counted: a new node holds one
// reference for its creator, a parent holds one on each child (the child's link back
// to its parent is not counted), and release() deletes the node at zero.
//
// Which links a node may have is decided by canHaveChildren() and canHaveParents():
// a LeafNode has parents only, a RootNode children only, a BranchNode both.
class SceneNode
{
public:
    using NodeList = std::vector<SceneNode*>;

    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    void addRef() { ++m_refCount; }
    // At zero: detaches and releases every child, then deletes the node.
    virtual void release();
    int getRefCount() const { return m_refCount; }

    // The kind's static type name; compare with &Kind::s_typeName for an exact kind test.
    virtual const NodeName* getTypeName() const = 0;

    size_t getParentCount() const { return m_parents.size(); }
    size_t getChildCount() const { return m_children.size(); }
    bool hasParent(const SceneNode* node) const;
    bool hasChild(const SceneNode* node) const;
    virtual bool canHaveChildren() const = 0;
    virtual bool canHaveParents() const = 0;

    // Asks every parent to remove this node; true if any did.
    bool detachFromParents();
    // Asks the given parent, if it is one, to remove this node.
    bool detachFromParent(SceneNode* parent);
    // False for nodes that cannot have children, for a node that is a child already and
    // for a child that refuses this node as its parent. Adds a reference on success.
    bool addChild(SceneNode* child);
    // As addChild, at list position index; a negative index (or one past the end) appends.
    bool insertChild(SceneNode* child, int index);
    // Unlinks the child and releases the reference this node held on it.
    bool removeChild(SceneNode* child);
    const NodeList& getChildren() const { return m_children; }
    const NodeList& getParents() const { return m_parents; }

    // Passes value on to every child; nodes add no behaviour of their own.
    virtual void visit(void* value);

    // Replaces each old node by its new node among the children and parents.
    void remapLinks(const std::map<SceneNode*, SceneNode*>& map);

    // Raw list edits that keep no counts in step (except replaceChildLink, which adds a
    // reference to the new child); the linking operations above are built on them.
    bool insertChildLink(SceneNode* child, int index);
    bool eraseChildLink(SceneNode* child);
    bool replaceChildLink(SceneNode* oldChild, SceneNode* newChild);
    bool addParentLink(SceneNode* parent);
    bool eraseParentLink(SceneNode* parent);
    bool replaceParentLink(SceneNode* oldParent, SceneNode* newParent);

    const std::string& getName() const { return m_name.getText(); }
    void setName(std::string name) { m_name.setText(std::move(name)); }

    // Number of nodes alive in this process.
    static long getLiveNodeCount();

protected:
    SceneNode();
    virtual ~SceneNode();

private:
    int m_refCount = 1;
    NodeName m_name;
    NodeList m_parents;
    NodeList m_children;
};

// The node as Kind when its kind is exactly Kind (subclasses do not match), else null.
template <typename Kind>
Kind* exactKind(SceneNode* node)
{
    return node && node->getTypeName() == &Kind::s_typeName ? static_cast<Kind*>(node) : nullptr;
}
template <typename Kind>
const Kind* exactKind(const SceneNode* node)
{
    return node && node->getTypeName() == &Kind::s_typeName ? static_cast<const Kind*>(node)
                                                            : nullptr;
}

// A node that has parents and never children.
class LeafNode : public SceneNode
{
public:
    inline static const NodeName s_typeName{"LeafNode"};
    LeafNode() = default;
    const NodeName* getTypeName() const override { return &s_typeName; }
    bool canHaveChildren() const override { return false; }
    bool canHaveParents() const override { return true; }
};

// A node with parents and children.
class BranchNode : public SceneNode
{
public:
    inline static const NodeName s_typeName{"BranchNode"};
    BranchNode() = default;
    const NodeName* getTypeName() const override { return &s_typeName; }
    bool canHaveChildren() const override { return true; }
    bool canHaveParents() const override { return true; }
};

// The top of a scene: children only.
class RootNode : public SceneNode
{
public:
    inline static const NodeName s_typeName{"RootNode"};
    RootNode() = default;
    const NodeName* getTypeName() const override { return &s_typeName; }
    bool canHaveChildren() const override { return true; }
    bool canHaveParents() const override { return false; }
};
