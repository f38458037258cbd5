#include "scene/Scene.h"

#include "scene/UtilGeometryNode.h"

#include <algorithm>
#include <vector>

namespace
{

// A skin influence naming its own node or an ancestor holds a node that holds it: the
// pair would keep each other alive after the root is released. Such slots are emptied
// first. path: the nodes from the root down to node's parent.
void releaseInfluencesOnAncestors(SceneNode* node, std::vector<SceneNode*>& path)
{
    path.push_back(node);
    if (auto* geometry = dynamic_cast<UtilGeometryNode*>(node))
    {
        for (size_t i = 0; i < geometry->getInfluenceObjectCount(); ++i)
        {
            if (std::find(path.begin(), path.end(), geometry->getInfluenceObject(i)) != path.end())
                geometry->releaseInfluenceObject(i);
        }
    }
    for (SceneNode* child : node->getChildren())
        releaseInfluencesOnAncestors(child, path);
    path.pop_back();
}

} // namespace

Scene::~Scene()
{
    clear();
}

void Scene::clear()
{
    if (!m_root)
        return;
    std::vector<SceneNode*> path;
    releaseInfluencesOnAncestors(m_root, path);
    m_root->release();
    m_root = nullptr;
}

void Scene::setRoot(SceneNode* node)
{
    if (node)
        node->addRef(); // keep it alive while the old root (which may hold it) goes
    clear();
    if (!node)
        return;
    if (exactKind<RootNode>(node))
    {
        m_root = node;
        return;
    }
    m_root = new RootNode();
    m_root->addChild(node);
    node->release();
}

void Scene::insertBelow(SceneNode* newNode, SceneNode* node)
{
    const SceneNode::NodeList children = node->getChildren();
    for (SceneNode* child : children)
    {
        child->addRef();
        node->removeChild(child);
        newNode->addChild(child);
        child->release();
    }
    node->addChild(newNode);
}

void Scene::replaceNode(SceneNode* oldNode, SceneNode* newNode)
{
    oldNode->addRef(); // detaching below may drop the last other reference
    const SceneNode::NodeList children = oldNode->getChildren();
    for (SceneNode* child : children)
    {
        child->addRef();
        oldNode->removeChild(child);
        newNode->addChild(child);
        child->release();
    }
    for (SceneNode* parent : oldNode->getParents())
        parent->addChild(newNode);
    oldNode->detachFromParents();
    oldNode->release();
}
