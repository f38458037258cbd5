#include "scenebuild/SceneBuild.h"

#include "foundation/FileCommit.h"
#include "foundation/StringUtil.h"
#include "scene/MaterialLibrary.h"
#include "scenebuild/GltfPrecheck.h"
#include "scenebuild/SceneConverter.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <fstream>
#include <sstream>

namespace
{
bool readText(const std::string& path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream buffer;
    buffer << file.rdbuf();
    text = buffer.str();
    return !file.bad();
}

// The source's up axis when the options leave it open: FBX files state theirs.
char upAxisOf(const aiScene& scene, char requested)
{
    int32_t axis = 1;
    if (requested == 0 && scene.mMetaData && scene.mMetaData->Get("UpAxis", axis) && axis == 2)
        return 'z';
    return requested == 0 ? 'y' : requested;
}
} // namespace

bool buildScene(const std::string& input, const std::string& outputScene, const SceneBuildOptions& options,
                std::string& error, std::vector<std::string>& warnings)
{
    MaterialSidecar sidecar;
    if (!options.materialsFile.empty())
    {
        std::string text;
        if (!readText(options.materialsFile, text))
        {
            error = options.materialsFile + ": cannot be read";
            return false;
        }
        if (!sidecar.parse(text, error))
        {
            error = options.materialsFile + ": " + error;
            return false;
        }
    }

    std::string source;
    const std::string extension = toLowerCopy(input.size() >= 4 ? input.substr(input.size() - 4) : "");
    if ((extension == "gltf" || extension == ".glb") && readText(input, source) &&
        !precheckGltf(source, error))
    {
        error = input + ": " + error;
        return false;
    }

    Assimp::Importer importer;
    // Points and lines sort into meshes of their own, which convertMeshes skips; the
    // validation step rejects indices outside their arrays.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    const unsigned steps = aiProcess_Triangulate | aiProcess_SortByPType | aiProcess_GenSmoothNormals |
                           aiProcess_LimitBoneWeights | aiProcess_ValidateDataStructure;
    const aiScene* scene = importer.ReadFile(input, steps);
    if (!scene)
    {
        error = input + ": " + importer.GetErrorString();
        return false;
    }
    // The importer marks scenes without meshes incomplete; an animation alone is fine.
    if (!scene->mRootNode || (scene->mNumMeshes == 0 && scene->mNumAnimations == 0))
    {
        error = input + ": the file holds no meshes and no animation";
        return false;
    }

    SceneBuildOptions resolved = options;
    resolved.upAxis = upAxisOf(*scene, options.upAxis);
    SceneFileWriter sceneFile;
    MaterialFileWriter materialFile;
    SceneConverter converter(*scene, resolved, sidecar);
    if (!converter.convert(sceneFile, materialFile, error, warnings))
    {
        error = input + ": " + error;
        return false;
    }

    const std::string& materialText = materialFile.text();
    const std::vector<uint8_t> sceneBytes = sceneFile.bytes();
    OutputStaging staging;
    return writeFileReplacing(outputScene, sceneBytes, error) &&
           writeFileReplacing(materialFileName(outputScene),
                              {reinterpret_cast<const uint8_t*>(materialText.data()), materialText.size()}, error) &&
           staging.commit(error);
}
