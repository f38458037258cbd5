#include "scene/Scene.h"

Scene::~Scene()
{
    clear();
}

void Scene::clear()
{
    if (m_root)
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
