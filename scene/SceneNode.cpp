/*
 * Implements the reference-counted node graph. insertChild and removeChild keep a parent's child
 * list and the child's parent list in pairs, and move one reference with each child link.
 * release() unlinks and releases a node's children when its count reaches zero. The raw *Link
 * methods edit one list at a time and are the building blocks, while the list helpers do the
 * linear searches. A file-wide counter follows constructors and destructors.
 */
#include "scene/SceneNode.h"

#include <algorithm>

namespace
{
long g_liveNodes = 0;

bool listHas(const SceneNode::NodeList& list, const SceneNode* node)
{
    return std::find(list.begin(), list.end(), node) != list.end();
}

bool listErase(SceneNode::NodeList& list, const SceneNode* node)
{
    auto it = std::find(list.begin(), list.end(), node);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

// A negative index, or one past the end, appends.
void listInsert(SceneNode::NodeList& list, SceneNode* node, int index)
{
    // An index equal to the size appends, which is the same as inserting at the end.
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        list.push_back(node);
    else
        list.insert(list.begin() + index, node);
}

bool listReplace(SceneNode::NodeList& list, const SceneNode* oldNode, SceneNode* newNode)
{
    auto it = std::find(list.begin(), list.end(), oldNode);
    if (it == list.end())
        return false;
    *it = newNode;
    return true;
}
} // namespace

SceneNode::SceneNode()
{
    ++g_liveNodes;
}

SceneNode::~SceneNode()
{
    --g_liveNodes;
}

long SceneNode::getLiveNodeCount()
{
    return g_liveNodes;
}

void SceneNode::release()
{
    // For example, a child held by this node and by another parent has count 2; here it drops to 1
    // and survives with one parent.
    if (--m_refCount > 0)
        return;
    // Children still referenced elsewhere survive; they only lose this parent.
    NodeList children;
    // The list is swapped out first, so this node has no children left while the loop releases
    // them and possibly deletes them.
    children.swap(m_children);
    for (SceneNode* child : children)
    {
        // The parent link goes first, so a surviving child never points back at the node about to
        // be deleted.
        child->eraseParentLink(this);
        child->release();
    }
    delete this;
}

bool SceneNode::hasParent(const SceneNode* node) const
{
    return listHas(m_parents, node);
}

bool SceneNode::hasChild(const SceneNode* node) const
{
    return listHas(m_children, node);
}

bool SceneNode::detachFromParents()
{
    bool any = false;
    // removeChild edits our parent list, so walk a copy.
    const NodeList parents = m_parents;
    for (SceneNode* parent : parents)
        any = parent->removeChild(this) || any;
    return any;
}

bool SceneNode::detachFromParent(SceneNode* parent)
{
    return hasParent(parent) && parent->removeChild(this);
}

bool SceneNode::addChild(SceneNode* child)
{
    return insertChild(child, -1);
}

bool SceneNode::insertChild(SceneNode* child, int index)
{
    // Links made here come in pairs, so the child's short parent list tells whether it
    // is a child already: adding many siblings stays linear.
    if (!child || child == this || !canHaveChildren() || child->hasParent(this))
        return false;
    // The parent link is made first; if the child refuses it, for example a RootNode, nothing has
    // been changed yet.
    if (!child->addParentLink(this))
        return false;
    listInsert(m_children, child, index);
    // This reference is the one the child link holds; removeChild and release give it back.
    child->addRef();
    return true;
}

bool SceneNode::removeChild(SceneNode* child)
{
    // The child link decides; without it, no list or count is touched.
    if (!eraseChildLink(child))
        return false;
    child->eraseParentLink(this);
    // This comes last because it may delete the child when this node held its last reference.
    child->release();
    return true;
}

void SceneNode::visit(void* value)
{
    for (SceneNode* child : m_children)
        child->visit(value);
}

void SceneNode::remapLinks(const std::map<SceneNode*, SceneNode*>& map)
{
    // Each pair is applied to both lists, and no reference counts change.
    for (const auto& [oldNode, newNode] : map)
    {
        listReplace(m_children, oldNode, newNode);
        listReplace(m_parents, oldNode, newNode);
    }
}

bool SceneNode::insertChildLink(SceneNode* child, int index)
{
    if (!canHaveChildren() || hasChild(child))
        return false;
    listInsert(m_children, child, index);
    return true;
}

bool SceneNode::eraseChildLink(SceneNode* child)
{
    return listErase(m_children, child);
}

bool SceneNode::replaceChildLink(SceneNode* oldChild, SceneNode* newChild)
{
    if (!listReplace(m_children, oldChild, newChild))
        return false;
    // The reference on the replaced child is not released here.
    newChild->addRef();
    return true;
}

bool SceneNode::addParentLink(SceneNode* parent)
{
    if (!canHaveParents() || hasParent(parent))
        return false;
    m_parents.push_back(parent);
    return true;
}

bool SceneNode::eraseParentLink(SceneNode* parent)
{
    return listErase(m_parents, parent);
}

bool SceneNode::replaceParentLink(SceneNode* oldParent, SceneNode* newParent)
{
    return listReplace(m_parents, oldParent, newParent);
}
