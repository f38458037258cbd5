#pragma once

#include "scene/SceneNode.h"

// A scene graph: one counted RootNode.
class Scene
{
public:
    Scene() = default;
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Releases the current root. A RootNode becomes the root (one reference added); any
    // other node is put under a new RootNode. Null leaves the scene empty.
    void setRoot(SceneNode* node);
    SceneNode* getRoot() const { return m_root; }
    // Releases the root and with it the graph. Skin influences naming their own mesh node
    // or one of its ancestors are emptied first, or the graph could never be freed.
    void clear();

    // Moves all children of node under newNode, then makes newNode node's only child.
    void insertBelow(SceneNode* newNode, SceneNode* node);
    // Gives newNode all children of oldNode, adds it to every parent of oldNode, then
    // detaches oldNode from its parents.
    void replaceNode(SceneNode* oldNode, SceneNode* newNode);

    // Scenes built in memory or by the scene file reader are version 5.
    int getVersion() const { return m_version; }

private:
    SceneNode* m_root = nullptr;
    int m_version = 5;
};
