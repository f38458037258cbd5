/*
 * Implements Host by recording each request in plain structs that the host owns through unique_ptr
 * vectors. When a vector grows, only the owning pointers move, so the raw node, material and
 * texture pointers handed out stay valid while the host lives. The setters store straight into
 * those structs, and attachChild keeps the parent and children links consistent with each other.
 */
#include "maxplugin/host/InMemoryHost.h"

#include <algorithm>

namespace
{

HostNode* newNode(std::vector<std::unique_ptr<HostNode>>& nodes)
{
    nodes.push_back(std::make_unique<HostNode>());
    // Every new node starts with the name "Object", as Host promises, along with the identity
    // transform and no parent.
    nodes.back()->name = "Object";
    return nodes.back().get();
}

} // namespace

HostNode* InMemoryHost::createDummyNode(const HostBox& box)
{
    HostNode* node = newNode(m_nodes);
    node->dummyBox = box;
    return node;
}

HostNode* InMemoryHost::createMeshNode(HostTriMesh mesh)
{
    HostNode* node = newNode(m_nodes);
    node->mesh = std::move(mesh);
    return node;
}

void InMemoryHost::setNodeName(HostNode* node, std::string_view name)
{
    node->name = name;
}

void InMemoryHost::setNodeTransform(HostNode* node, const HostMatrix3& transform)
{
    node->transform = transform;
}

// Nodes here carry no world placement of their own, so keeping the position changes
// nothing; a node moves from its old parent to the new one.
void InMemoryHost::attachChild(HostNode* parent, HostNode* child, bool)
{
    // Detaching from the old parent first keeps a node in only one children list. Re-attaching to
    // the same parent moves the node to the end of its list.
    if (child->parent)
        std::erase(child->parent->children, child);
    child->parent = parent;
    parent->children.push_back(child);
}

void InMemoryHost::setNodeMaterial(HostNode* node, HostMaterial* material)
{
    node->material = material;
}

HostMaterial* InMemoryHost::newMultiMaterial(int subCount)
{
    // Sub-materials are owned separately so that multiMaterials() lists only the multis. Each
    // multi keeps its subs in creation order.
    m_multiMaterials.push_back(std::make_unique<HostMaterial>());
    HostMaterial* multi = m_multiMaterials.back().get();
    for (int i = 0; i < subCount; ++i)
    {
        m_subMaterials.push_back(std::make_unique<HostMaterial>());
        multi->subs.push_back(m_subMaterials.back().get());
    }
    return multi;
}

HostMaterial* InMemoryHost::subMaterial(HostMaterial* multi, int index)
{
    // Indexes outside 0 to subs.size() - 1 give null. For example, after newMultiMaterial(2),
    // index 2 returns null.
    if (index < 0 || static_cast<size_t>(index) >= multi->subs.size())
        return nullptr;
    return multi->subs[static_cast<size_t>(index)];
}

void InMemoryHost::setMaterialName(HostMaterial* material, std::string_view name)
{
    material->name = name;
}

HostTexture* InMemoryHost::newBitmapTexture()
{
    m_textures.push_back(std::make_unique<HostTexture>());
    return m_textures.back().get();
}

void InMemoryHost::setMapName(HostTexture* texture, std::string_view fileName)
{
    texture->mapName = fileName;
}

void InMemoryHost::setAlphaSource(HostTexture* texture, int source)
{
    texture->alphaSource = source;
}

// A slot holds one texture; setting it again replaces the earlier one.
void InMemoryHost::setSubTexmap(HostMaterial* material, int slot, HostTexture* texture)
{
    // Slots keep the position of their first setting, so texmaps stays in first-set order.
    for (auto& [existing, held] : material->texmaps)
        if (existing == slot)
        {
            held = texture;
            return;
        }
    material->texmaps.emplace_back(slot, texture);
}
