#pragma once

// Builds small glTF 2.0 files in the tests: the JSON with its buffer embedded as base64,
// or the same scene as a .glb.

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct GltfPrimitive
{
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 3>> normals;
    std::vector<std::array<float, 2>> uvs;
    std::vector<std::array<float, 2>> uvs2; // a second texture-coordinate set
    std::vector<std::array<float, 4>> colors;
    std::vector<std::array<uint16_t, 4>> joints; // skin: node indices into the skin's joints
    std::vector<std::array<float, 4>> weights;
    std::vector<uint16_t> indices;
    int material = -1;
};

class GltfBuilder
{
public:
    int addMaterial(const std::string& name, const std::string& baseColorTexture = "");
    int addMesh(const std::vector<GltfPrimitive>& primitives);
    // translation and rotation (x, y, z, w) of the node; -1 for no mesh or skin.
    int addNode(const std::string& name, const std::vector<int>& children = {}, int mesh = -1, int skin = -1,
                std::array<float, 3> translation = {0, 0, 0}, std::array<float, 4> rotation = {0, 0, 0, 1});
    // inverseBindTranslations: per joint, the translation of its inverse bind matrix (the
    // joints of the tests' skins are not rotated at rest); none leaves the matrices out.
    int addSkin(const std::vector<int>& joints, const std::vector<std::array<float, 3>>& inverseBindTranslations);
    void setScale(int node, std::array<float, 3> scale);
    // A skin with its inverse bind matrices given whole (column-major, as glTF stores them).
    int addSkinMatrices(const std::vector<int>& joints, const std::vector<std::array<float, 16>>& inverseBindMatrices);
    // One channel of an animation: path "rotation" (values x, y, z, w per key) or
    // "translation" (x, y, z per key).
    struct Channel
    {
        int node;
        std::string path;
        std::vector<float> times;
        std::vector<float> values;
    };
    void addAnimation(const std::string& name, const std::vector<Channel>& channels);
    // One rotation channel of a node; rotations are (x, y, z, w).
    void addRotationAnimation(const std::string& name, int node, const std::vector<float>& times,
                              const std::vector<std::array<float, 4>>& rotations);
    void setSceneNodes(const std::vector<int>& nodes);

    // The glTF text with the buffer as a data URI; with bufferUri set, the buffer is
    // named by that URI instead (and not written anywhere).
    std::string json(const std::string& bufferUri = "") const;
    std::vector<uint8_t> glb() const;

private:
    int addAccessor(const void* data, size_t bytes, size_t count, int componentType, const char* type,
                    int target = 0);
    nlohmann::json document(const std::string& bufferUri, bool glb) const;

    nlohmann::json m_root = nlohmann::json::object();
    std::vector<uint8_t> m_buffer;
};
