#pragma once

// What the plug-in needs of the modelling package it runs in: nodes, meshes, materials
// and textures. The in-memory host implements it here; an adapter over the package's
// own SDK implements the same calls there, and the plug-in's logic does not change.

#include "maxplugin/host/HostScene.h"

#include <string_view>

// Handles of the host's objects; each host defines them.
struct HostNode;
struct HostMaterial;
struct HostTexture;

// The texture slots of the host's standard material that the plug-in fills.
enum HostTextureSlot : int
{
    SlotDiffuse = 1,
    SlotSpecular = 2,
    SlotSelfIllumination = 5,
    SlotBump = 8,
};

// Where a bitmap texture's alpha comes from: 3 is "none (opaque)".
constexpr int kAlphaSourceNone = 3;

class Host
{
public:
    virtual ~Host() = default;

    // A dummy helper object with the box, in a new node named "Object".
    virtual HostNode* createDummyNode(const HostBox& box) = 0;
    // A triangle mesh object, in a new node named "Object".
    virtual HostNode* createMeshNode(HostTriMesh mesh) = 0;
    virtual void setNodeName(HostNode* node, std::string_view name) = 0;
    virtual void setNodeTransform(HostNode* node, const HostMatrix3& transform) = 0;
    virtual void attachChild(HostNode* parent, HostNode* child, bool keepPosition) = 0;
    virtual void setNodeMaterial(HostNode* node, HostMaterial* material) = 0;

    // A multi-material of subCount standard sub-materials.
    virtual HostMaterial* newMultiMaterial(int subCount) = 0;
    virtual HostMaterial* subMaterial(HostMaterial* multi, int index) = 0;
    virtual void setMaterialName(HostMaterial* material, std::string_view name) = 0;
    virtual HostTexture* newBitmapTexture() = 0;
    virtual void setMapName(HostTexture* texture, std::string_view fileName) = 0;
    virtual void setAlphaSource(HostTexture* texture, int source) = 0;
    virtual void setSubTexmap(HostMaterial* material, int slot, HostTexture* texture) = 0;
};
