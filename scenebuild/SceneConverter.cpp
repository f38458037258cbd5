#include "scenebuild/SceneConverter.h"

#include "foundation/StringUtil.h"
#include "scenebuild/AnimationSampling.h"
#include "scenebuild/MeshConversion.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr size_t MaxPathBytes = 1499; // the reader's limit, the terminating zero not counted
constexpr double MaxFrames = 36000; // 20 minutes at 30 frames a second
constexpr size_t MaxKeys = 20000000; // about 560 MB of key records

bool isMarker(const std::string& name)
{
    return toLowerCopy(name).rfind("root_", 0) == 0;
}

bool isSkeletonMarker(const std::string& name)
{
    const std::string lower = toLowerCopy(name);
    return lower == "root_skeleton" || lower == "root_animation";
}

// A name the material file can carry inside double quotes.
std::string quotable(std::string text)
{
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '"' || c == '\r' || c == '\n'; }, '_');
    return text;
}

std::string uniqueName(std::string name, std::vector<std::string>& siblingNames)
{
    std::replace(name.begin(), name.end(), '|', '_');
    std::string candidate = name;
    for (int n = 2; std::find(siblingNames.begin(), siblingNames.end(), toLowerCopy(candidate)) != siblingNames.end(); ++n)
        candidate = name + "_" + std::to_string(n);
    siblingNames.push_back(toLowerCopy(candidate));
    return candidate;
}
} // namespace

SceneConverter::SceneConverter(const aiScene& scene, const SceneBuildOptions& options, const MaterialSidecar& sidecar)
    : m_scene(scene), m_options(options), m_sidecar(sidecar), m_axes(options.upAxis, options.scale)
{
}

bool SceneConverter::prepareAnimation(std::string& error)
{
    if (m_scene.mNumAnimations == 0 || !m_scene.mAnimations[0])
        return true;
    const aiAnimation& animation = *m_scene.mAnimations[0];
    const double ticksPerSecond = animation.mTicksPerSecond > 0 ? animation.mTicksPerSecond : 25.0;
    const double frames = animation.mDuration / ticksPerSecond * m_options.framesPerSecond;
    if (!std::isfinite(frames) || frames < 0 || frames > MaxFrames)
    {
        error = "animation \"" + std::string(animation.mName.C_Str()) + "\" is too long to sample (more than " +
                std::to_string(static_cast<int>(MaxFrames)) + " frames)";
        return false;
    }
    m_frameCount = static_cast<size_t>(std::floor(frames + 0.5)) + 1;
    m_ticksPerFrame = ticksPerSecond / m_options.framesPerSecond;
    for (unsigned c = 0; c < animation.mNumChannels; ++c)
    {
        if (animation.mChannels[c])
            m_channels.try_emplace(animation.mChannels[c]->mNodeName.C_Str(), animation.mChannels[c]);
    }
    return true;
}

bool SceneConverter::planNode(const aiNode& node, const std::string& parentPath, const aiMatrix4x4& local,
                              bool belowSkeleton, std::vector<std::string>& siblingNames, std::string& error)
{
    const std::string name = uniqueName(node.mName.C_Str(), siblingNames);
    const std::string path = parentPath.empty() ? name : parentPath + "|" + name;
    if (path.size() > MaxPathBytes)
    {
        error = "node path longer than " + std::to_string(MaxPathBytes) + " bytes: " + path.substr(0, 80) + "...";
        return false;
    }
    const bool joint = (belowSkeleton && node.mNumMeshes == 0) || m_boneNames.count(node.mName.C_Str());
    m_nodes.push_back({&node, path, local, joint});
    m_paths.emplace(&node, path);
    std::vector<std::string> childNames;
    for (unsigned c = 0; c < node.mNumChildren; ++c)
    {
        if (node.mChildren[c] &&
            !planNode(*node.mChildren[c], path, node.mChildren[c]->mTransformation,
                      belowSkeleton || isSkeletonMarker(node.mName.C_Str()), childNames, error))
            return false;
    }
    return true;
}

bool SceneConverter::plan(std::string& error, std::vector<std::string>& warnings)
{
    const aiNode& root = *m_scene.mRootNode;
    // The importer's own root (a file name, "ROOT", "RootNode") is left out unless it is
    // a marker or holds meshes; its transform moves into its children.
    std::vector<std::pair<const aiNode*, aiMatrix4x4>> tops;
    if (root.mNumMeshes > 0 || isMarker(root.mName.C_Str()))
        tops.emplace_back(&root, root.mTransformation);
    else
    {
        for (unsigned c = 0; c < root.mNumChildren; ++c)
        {
            if (root.mChildren[c])
                tops.emplace_back(root.mChildren[c], root.mTransformation * root.mChildren[c]->mTransformation);
        }
    }

    std::string parentPath;
    std::vector<std::string> under;
    SceneParse::splitPath(m_options.under, under);
    if (!m_options.under.empty())
    {
        for (const std::string& component : under)
        {
            parentPath += (parentPath.empty() ? "" : "|") + component;
            m_nodes.push_back({nullptr, parentPath, aiMatrix4x4(), false});
        }
    }
    else if (tops.size() > 1)
    {
        // The reader builds the first record's tree only: keep one top node, a marker first.
        auto keep = std::find_if(tops.begin(), tops.end(), [](const auto& top) { return isMarker(top.first->mName.C_Str()); });
        if (keep == tops.end())
            keep = tops.begin();
        for (const auto& top : tops)
        {
            if (top.first != keep->first)
                warnings.push_back(std::string("top-level node \"") + top.first->mName.C_Str() +
                                   "\" left out: scenecook reads one top-level node (use --under to keep all)");
        }
        tops = {*keep};
    }
    std::vector<std::string> topNames;
    for (const auto& [node, local] : tops)
    {
        if (!planNode(*node, parentPath, local, false, topNames, error))
            return false;
    }
    return true;
}

std::vector<SceneNodeKey> SceneConverter::sampleKeys(const Planned& planned, const aiNodeAnim* channel) const
{
    std::vector<SceneNodeKey> keys;
    for (size_t frame = 0; frame < m_frameCount; ++frame)
    {
        keys.push_back(m_axes.key(channel ? sampleChannel(*channel, static_cast<double>(frame) * m_ticksPerFrame, planned.local)
                                          : planned.local));
    }
    return keys;
}

void SceneConverter::writeNode(const Planned& planned, int32_t kind, int32_t meshIndex, SceneFileWriter& sceneFile) const
{
    auto found = planned.node ? m_channels.find(planned.node->mName.C_Str()) : m_channels.end();
    const aiNodeAnim* channel = found == m_channels.end() ? nullptr : found->second;
    std::vector<SceneNodeKey> keys;
    int32_t flags = 0;
    if (channel || (planned.joint && !m_options.onlyAnimatedJoints))
    {
        keys = sampleKeys(planned, channel);
        flags = SceneNodeRecord::AnimatedFlag;
    }
    else if (planned.joint)
        keys = {m_axes.key(planned.local)};
    sceneFile.addNode(planned.path, kind, meshIndex, flags, keys, m_axes.transform(planned.local));
}

void SceneConverter::writeMaterials(const std::vector<unsigned>& materials, MaterialFileWriter& materialFile) const
{
    const aiTextureType slots[] = {aiTextureType_DIFFUSE, aiTextureType_BASE_COLOR, aiTextureType_NORMALS,
                                   aiTextureType_SPECULAR};
    for (size_t id = 0; id < materials.size(); ++id)
    {
        MaterialSpec spec;
        spec.id = static_cast<int>(id);
        spec.fx = m_options.fx;
        spec.technique = m_options.technique;
        if (materials[id] < m_scene.mNumMaterials && m_scene.mMaterials[materials[id]])
        {
            const aiMaterial& material = *m_scene.mMaterials[materials[id]];
            spec.name = quotable(material.GetName().C_Str());
            if (const MaterialShading* shading = m_sidecar.find(material.GetName().C_Str()))
            {
                spec.fx = quotable(shading->fx);
                spec.technique = quotable(shading->technique);
            }
            for (aiTextureType slot : slots)
            {
                aiString texture;
                if (material.GetTexture(slot, 0, &texture) != AI_SUCCESS || texture.length == 0 || texture.data[0] == '*')
                    continue;
                const std::string file = quotable(texture.C_Str());
                if (std::find(spec.textures.begin(), spec.textures.end(), file) == spec.textures.end())
                    spec.textures.push_back(file);
            }
        }
        materialFile.material(spec);
    }
}

std::string SceneConverter::pathOfBone(const std::string& name, std::vector<std::string>& warnings) const
{
    const aiNode* node = m_scene.mRootNode->FindNode(name.c_str());
    auto found = m_paths.find(node);
    if (found != m_paths.end())
        return found->second;
    warnings.push_back("bone \"" + name + "\" is not among the written nodes");
    return name;
}

bool SceneConverter::convert(SceneFileWriter& sceneFile, MaterialFileWriter& materialFile, std::string& error,
                             std::vector<std::string>& warnings)
{
    for (unsigned m = 0; m < m_scene.mNumMeshes; ++m)
    {
        for (unsigned b = 0; m_scene.mMeshes[m] && b < m_scene.mMeshes[m]->mNumBones; ++b)
            m_boneNames[m_scene.mMeshes[m]->mBones[b]->mName.C_Str()] = true;
    }
    if (!prepareAnimation(error) || !plan(error, warnings))
        return false;
    size_t keyedNodes = 0;
    for (const Planned& planned : m_nodes)
        keyedNodes += planned.joint || (planned.node && m_channels.count(planned.node->mName.C_Str()));
    if (keyedNodes * m_frameCount > MaxKeys)
    {
        error = std::to_string(keyedNodes) + " animated nodes of " + std::to_string(m_frameCount) +
                " frames each are more keys than a scene file should hold";
        return false;
    }

    int32_t meshCount = 0;
    for (const Planned& planned : m_nodes)
    {
        const aiNode* node = planned.node;
        if (planned.joint)
        {
            if (node->mNumMeshes > 0)
                warnings.push_back("meshes of joint \"" + planned.path + "\" left out");
            writeNode(planned, SceneNodeRecord::Joint, 0, sceneFile);
            continue;
        }
        if (!node || (node->mNumMeshes == 0 && node->mNumChildren > 0))
        {
            writeNode(planned, SceneNodeRecord::Transform, 0, sceneFile);
            continue;
        }
        if (node->mNumMeshes == 0)
        {
            writeNode(planned, SceneNodeRecord::Locator, 0, sceneFile);
            continue;
        }
        std::vector<unsigned> meshIndices;
        for (unsigned i = 0; i < node->mNumMeshes; ++i)
        {
            if (node->mMeshes[i] < m_scene.mNumMeshes && m_scene.mMeshes[node->mMeshes[i]])
                meshIndices.push_back(node->mMeshes[i]);
        }
        ConvertedMesh converted;
        std::vector<std::string> problems;
        if (!convertMeshes(m_scene, meshIndices, m_axes, converted, problems))
        {
            warnings.push_back("\"" + planned.path + "\" holds no triangles; written as a transform");
            writeNode(planned, SceneNodeRecord::Transform, 0, sceneFile);
            continue;
        }
        for (const std::string& problem : problems)
            warnings.push_back("\"" + planned.path + "\": " + problem);
        for (const std::string& bone : converted.boneNames)
            converted.mesh.m_influenceNames.push_back(pathOfBone(bone, warnings));
        sceneFile.addMesh(converted.mesh);
        materialFile.object("mesh" + std::to_string(meshCount));
        writeMaterials(converted.materials, materialFile);
        writeNode(planned, SceneNodeRecord::MeshInstance, meshCount++, sceneFile);
    }
    return true;
}
