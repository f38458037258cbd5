#include "scenebuild/tests/RigScene.h"

#include <assimp/types.h>

#include <cmath>
#include <map>

namespace
{
using Vec3 = std::array<float, 3>;
using Quat = std::array<float, 4>; // x, y, z, w

Quat axisAngle(const Vec3& axis, float degrees)
{
    const float half = degrees * 3.14159265f / 360;
    return {axis[0] * std::sin(half), axis[1] * std::sin(half), axis[2] * std::sin(half), std::cos(half)};
}

struct NodeSpec
{
    const char* name;
    int parent; // index in the table, -1 for a scene root
    Vec3 translation;
    Quat rotation;
    float scale;
};

// Armature, hip, spine, head, head_socket.
const NodeSpec Nodes[] = {
    {"Armature", -1, {0.2f, 0, 0.1f}, axisAngle({0, 1, 0}, 30), 2},
    {"hip", 0, {0, 1, 0}, axisAngle({0, 0, 1}, 10), 1},
    {"spine", 1, {0, 0.5f, 0}, axisAngle({1, 0, 0}, 0), 1},
    {"head", 2, {0, 0.5f, 0.05f}, axisAngle({1, 0, 0}, 20), 1},
    {"head_socket", 3, {0, 0.2f, 0}, axisAngle({1, 0, 0}, 0), 1},
};
constexpr int Hip = 1, Head = 3;

// The keys of the clips: node, first rotation, last rotation, first and last translation
// (empty when the clip keeps the node's).
struct ChannelSpec
{
    const char* clip;
    int node;
    Quat first;
    Quat last;
    std::vector<Vec3> translations;
};

std::vector<ChannelSpec> channels()
{
    return {{"walk", Hip, axisAngle({0, 0, 1}, -25), axisAngle({0, 0, 1}, 25), {{0.1f, 1.05f, 0}, {-0.1f, 1, 0}}},
            {"wave", Head, axisAngle({0, 0, 1}, 40), axisAngle({0, 0, 1}, -40), {}}};
}

aiMatrix4x4 localOf(const NodeSpec& node, const Quat& rotation, const Vec3& translation)
{
    return aiMatrix4x4(aiVector3D(node.scale, node.scale, node.scale),
                       aiQuaternion(rotation[3], rotation[0], rotation[1], rotation[2]),
                       aiVector3D(translation[0], translation[1], translation[2]));
}

// Globals of the table's nodes with some locals replaced.
std::vector<aiMatrix4x4> globals(const std::map<int, aiMatrix4x4>& replaced)
{
    std::vector<aiMatrix4x4> result;
    for (size_t i = 0; i < std::size(Nodes); ++i)
    {
        auto found = replaced.find(static_cast<int>(i));
        const aiMatrix4x4 local =
            found != replaced.end() ? found->second : localOf(Nodes[i], Nodes[i].rotation, Nodes[i].translation);
        result.push_back(Nodes[i].parent < 0 ? local : result[Nodes[i].parent] * local);
    }
    return result;
}

// The bind pose: hip and head turned away from their rest pose.
std::vector<aiMatrix4x4> bindGlobals()
{
    return globals({{Hip, localOf(Nodes[Hip], axisAngle({0, 0, 1}, -5), {0, 0.9f, 0})},
                    {Head, localOf(Nodes[Head], axisAngle({1, 0, 0}, -10), Nodes[Head].translation)}});
}

const int SkinJoints[] = {Hip, Head};
} // namespace

RigScene rigScene()
{
    RigScene rig;
    // A strip of two columns and three rows, bound at the bind pose: the bottom row to
    // the hip, the middle row to both, the top row to the head.
    const std::vector<aiMatrix4x4> bind = bindGlobals();
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 2; ++column)
        {
            const aiVector3D local(column ? 0.15f : -0.15f, 0.1f + 0.3f * row, 0.05f * row);
            const aiVector3D at = bind[row == 2 ? Head : Hip] * local;
            rig.positions.push_back({at.x, at.y, at.z});
            if (row == 0)
                rig.weights.push_back({{0, 1.0f}});
            else if (row == 1)
                rig.weights.push_back({{0, 0.6f}, {1, 0.4f}});
            else
                rig.weights.push_back({{1, 1.0f}});
        }
    }
    for (int joint : SkinJoints)
        rig.skinJointNames.push_back(Nodes[joint].name);
    return rig;
}

GltfBuilder RigScene::gltf() const
{
    GltfBuilder gltf;
    std::vector<int> index(std::size(Nodes));
    for (size_t i = std::size(Nodes); i-- > 0;)
    {
        std::vector<int> children;
        for (size_t c = i + 1; c < std::size(Nodes); ++c)
        {
            if (Nodes[c].parent == static_cast<int>(i))
                children.push_back(index[c]);
        }
        index[i] = gltf.addNode(Nodes[i].name, children, -1, -1, Nodes[i].translation, Nodes[i].rotation);
        if (Nodes[i].scale != 1)
            gltf.setScale(index[i], {Nodes[i].scale, Nodes[i].scale, Nodes[i].scale});
    }
    GltfPrimitive strip;
    strip.positions = positions;
    for (const auto& influences : weights)
    {
        std::array<uint16_t, 4> joints{};
        std::array<float, 4> w{};
        for (size_t k = 0; k < influences.size(); ++k)
        {
            joints[k] = static_cast<uint16_t>(influences[k].first);
            w[k] = influences[k].second;
        }
        strip.joints.push_back(joints);
        strip.weights.push_back(w);
        strip.normals.push_back({0, 0, 1});
    }
    strip.indices = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4};
    strip.material = gltf.addMaterial("skin");
    const std::vector<aiMatrix4x4> bind = bindGlobals();
    std::vector<std::array<float, 16>> inverseBind;
    std::vector<int> joints;
    for (int joint : SkinJoints)
    {
        aiMatrix4x4 inverse = bind[joint];
        inverse.Inverse();
        std::array<float, 16> columnMajor;
        for (int c = 0; c < 4; ++c)
        {
            for (int r = 0; r < 4; ++r)
                columnMajor[c * 4 + r] = inverse[r][c];
        }
        inverseBind.push_back(columnMajor);
        joints.push_back(index[joint]);
    }
    // The mesh node stands elsewhere: a skinned mesh's own transform does not move it.
    const int body = gltf.addNode("body", {}, gltf.addMesh({strip}), gltf.addSkinMatrices(joints, inverseBind), {5, 0, 0});
    gltf.setSceneNodes({index[0], body});
    std::map<std::string, std::vector<GltfBuilder::Channel>> clips;
    for (const ChannelSpec& channel : channels())
    {
        clips[channel.clip].push_back({index[channel.node], "rotation", {0.25f, 1.25f},
                                       {channel.first[0], channel.first[1], channel.first[2], channel.first[3],
                                        channel.last[0], channel.last[1], channel.last[2], channel.last[3]}});
        if (!channel.translations.empty())
        {
            std::vector<float> values;
            for (const Vec3& t : channel.translations)
                values.insert(values.end(), t.begin(), t.end());
            clips[channel.clip].push_back({index[channel.node], "translation", {0.25f, 1.25f}, values});
        }
    }
    for (const char* clip : {"walk", "wave"})
        gltf.addAnimation(clip, clips[clip]);
    return gltf;
}

std::vector<aiVector3D> RigScene::deformedAtStart(const std::string& clip) const
{
    std::map<int, aiMatrix4x4> posed;
    for (const ChannelSpec& channel : channels())
    {
        if (clip == channel.clip)
            posed[channel.node] = localOf(Nodes[channel.node], channel.first,
                                          channel.translations.empty() ? Nodes[channel.node].translation : channel.translations[0]);
    }
    const std::vector<aiMatrix4x4> pose = globals(posed);
    const std::vector<aiMatrix4x4> bind = bindGlobals();
    std::vector<aiVector3D> result;
    for (size_t v = 0; v < positions.size(); ++v)
    {
        aiVector3D sum;
        for (const auto& [joint, weight] : weights[v])
        {
            aiMatrix4x4 inverse = bind[SkinJoints[joint]];
            inverse.Inverse();
            sum += (pose[SkinJoints[joint]] * inverse * aiVector3D(positions[v][0], positions[v][1], positions[v][2])) * weight;
        }
        result.push_back(sum);
    }
    return result;
}
