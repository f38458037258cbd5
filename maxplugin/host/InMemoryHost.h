#pragma once

// A host that keeps everything it is asked to build in memory, for the runner and the
// tests to inspect. It owns every node, material and texture until it is destroyed.

#include "maxplugin/host/Host.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct HostTexture
{
    std::string mapName;
    int alphaSource = 0;
};

struct HostMaterial
{
    std::string name;
    std::vector<HostMaterial*> subs;                      // a multi-material's sub-materials
    std::vector<std::pair<int, HostTexture*>> texmaps;  // slot and texture, in the order set
};

struct HostNode
{
    std::string name;
    std::optional<HostBox> dummyBox;  // dummy helpers
    HostTriMesh mesh;                 // mesh objects
    HostMatrix3 transform = kIdentityMatrix3;
    HostMaterial* material = nullptr;
    HostNode* parent = nullptr;
    std::vector<HostNode*> children;  // in attach order

    bool isDummy() const { return dummyBox.has_value(); }
};

class InMemoryHost : public Host
{
public:
    HostNode* createDummyNode(const HostBox& box) override;
    HostNode* createMeshNode(HostTriMesh mesh) override;
    void setNodeName(HostNode* node, std::string_view name) override;
    void setNodeTransform(HostNode* node, const HostMatrix3& transform) override;
    void attachChild(HostNode* parent, HostNode* child, bool keepPosition) override;
    void setNodeMaterial(HostNode* node, HostMaterial* material) override;

    HostMaterial* newMultiMaterial(int subCount) override;
    HostMaterial* subMaterial(HostMaterial* multi, int index) override;
    void setMaterialName(HostMaterial* material, std::string_view name) override;
    HostTexture* newBitmapTexture() override;
    void setMapName(HostTexture* texture, std::string_view fileName) override;
    void setAlphaSource(HostTexture* texture, int source) override;
    void setSubTexmap(HostMaterial* material, int slot, HostTexture* texture) override;

    // Everything created so far, in creation order.
    const std::vector<std::unique_ptr<HostNode>>& nodes() const { return m_nodes; }
    // Multi-materials only; their sub-materials hang below them.
    const std::vector<std::unique_ptr<HostMaterial>>& multiMaterials() const { return m_multiMaterials; }

private:
    std::vector<std::unique_ptr<HostNode>> m_nodes;
    std::vector<std::unique_ptr<HostMaterial>> m_multiMaterials;
    std::vector<std::unique_ptr<HostMaterial>> m_subMaterials;
    std::vector<std::unique_ptr<HostTexture>> m_textures;
};
