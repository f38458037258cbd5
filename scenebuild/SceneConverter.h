#pragma once

#include "scene/SceneFileWriter.h"
#include "scenebuild/AxisConversion.h"
#include "scenebuild/MaterialSidecar.h"
#include "scenebuild/SceneBuildOptions.h"

#include <assimp/scene.h>

#include <map>
#include <string>
#include <vector>

// Turns an imported scene into scene-file records and the material file. Node names pass
// through (marker names steer the export); "|" in a name becomes "_" and a name that a
// sibling already has (ignoring case) gets "_2", "_3", ... so every path names one node.
class SceneConverter
{
public:
    SceneConverter(const aiScene& scene, const SceneBuildOptions& options, const MaterialSidecar& sidecar);

    // False with a message when the scene cannot be written (a path too long for the
    // reader, an animation too long to sample); warnings collect what was left out.
    bool convert(SceneFileWriter& sceneFile, MaterialFileWriter& materialFile, std::string& error,
                 std::vector<std::string>& warnings);

private:
    struct Planned
    {
        const aiNode* node;
        std::string path;
        aiMatrix4x4 local;
        bool joint;
    };

    bool plan(std::string& error, std::vector<std::string>& warnings);
    bool planNode(const aiNode& node, const std::string& parentPath, const aiMatrix4x4& local,
                  bool belowSkeleton, std::vector<std::string>& siblingNames, std::string& error);
    bool prepareAnimation(std::string& error);
    std::vector<SceneNodeKey> sampleKeys(const Planned& planned, const aiNodeAnim* channel) const;
    void writeNode(const Planned& planned, int32_t kind, int32_t meshIndex, SceneFileWriter& sceneFile) const;
    void writeMaterials(const std::vector<unsigned>& materials, MaterialFileWriter& materialFile) const;
    std::string pathOfBone(const std::string& name, std::vector<std::string>& warnings) const;

    const aiScene& m_scene;
    const SceneBuildOptions& m_options;
    const MaterialSidecar& m_sidecar;
    AxisConversion m_axes;
    std::vector<Planned> m_nodes;
    std::map<const aiNode*, std::string> m_paths;
    std::map<std::string, bool> m_boneNames;
    std::map<std::string, const aiNodeAnim*> m_channels;
    size_t m_frameCount = 1;
    double m_ticksPerFrame = 0;
};
