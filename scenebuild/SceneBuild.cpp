/*
 * Turns one source file into scene and material files. buildScene checks the output name, reads
 * the optional material sidecar and runs the glTF or Collada prechecks in the calling process,
 * then hands importAndWrite to runIsolated. The child imports through a file system confined to
 * the input's folder, settles units, axes and frame rate, picks the clips, and for each one plans
 * a SceneConverter, records its tree and writes both files. Warnings, written paths and tree lines
 * come back through the RunReport even when the run fails.
 */
#include "scenebuild/SceneBuild.h"

#include "foundation/FileCommit.h"
#include "foundation/StringUtil.h"
#include "scene/MaterialLibrary.h"
#include "scenebuild/ColladaPrecheck.h"
#include "scenebuild/ConfinedFileSystem.h"
#include "scenebuild/GltfPrecheck.h"
#include "scenebuild/IsolatedRun.h"
#include "scenebuild/SceneConverter.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace
{
constexpr const char* SceneExtension = ".scene";

bool readText(const std::string& path, std::string& text)
{
    // Binary mode keeps the bytes as they are; after opening, only a hard read error fails.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream buffer;
    buffer << file.rdbuf();
    text = buffer.str();
    return !file.bad();
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    // Only the tail of text is lower-cased, so suffix must be given in lower case: "A.DAE" ends
    // with ".dae".
    return text.size() >= suffix.size() && toLowerCopy(text.substr(text.size() - suffix.size())) == suffix;
}

// The units, axes and frame rate the file states, where the options leave them open:
// glTF is in metres and y up, Collada and FBX say theirs.
void resolveFrame(const aiScene& scene, bool fbx, float colladaUnit, char colladaUp, SceneBuildOptions& options)
{
    char up = colladaUp;
    double unit = colladaUnit;
    double fps = 0;
    // Only FBX metadata is read; glTF arrives with colladaUnit 0 and colladaUp 0, so it falls
    // through to 'y' and scale 1.
    if (fbx && scene.mMetaData)
    {
        int32_t axis = 1;
        if (scene.mMetaData->Get("UpAxis", axis) && axis == 2)
            up = 'z';
        // Centimetres per unit.
        double factor = 0;
        float factorFloat = 0;
        // The factor is tried as a double, then as a float; 2.54 centimetres per unit gives 0.0254
        // metres.
        if (scene.mMetaData->Get("UnitScaleFactor", factor) && factor > 0)
            unit = factor / 100;
        else if (scene.mMetaData->Get("UnitScaleFactor", factorFloat) && factorFloat > 0)
            unit = factorFloat / 100.0;
        // Its keys are counted in frames.
        if (scene.mNumAnimations > 0 && scene.mAnimations[0] && scene.mAnimations[0]->mTicksPerSecond > 0)
            fps = scene.mAnimations[0]->mTicksPerSecond;
    }
    // Each value is filled only where the options leave it open (0 for the axis, not above 0 for
    // scale and rate); a stated frame rate above 1000 is replaced by 30.
    if (options.upAxis == 0)
        options.upAxis = up ? up : 'y';
    if (options.scale <= 0)
        options.scale = unit > 0 ? static_cast<float>(unit) : 1.0f;
    if (options.framesPerSecond <= 0)
        options.framesPerSecond = fps > 0 && fps <= 1000 ? static_cast<float>(fps) : 30.0f;
}

// A clip's name as part of a file name.
std::string fileNamePart(const std::string& name, size_t index, std::set<std::string>& taken)
{
    std::string part;
    for (char c : name)
        part += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
    if (part.empty())
        part = "clip" + std::to_string(index);
    std::string candidate = part;
    for (int n = 2; !taken.insert(toLowerCopy(candidate)).second; ++n)
        candidate = part + "_" + std::to_string(n);
    return candidate;
}

struct Clip
{
    int index; // -1: no animation
    std::string output;
};

// The clips to convert and the scene file of each.
bool chooseClips(const aiScene& scene, const std::string& sceneFile, const SceneBuildOptions& options,
                 std::vector<Clip>& clips, std::string& error, std::vector<std::string>& warnings)
{
    std::vector<std::string> names;
    std::set<std::string> taken;
    std::string list;
    for (unsigned a = 0; a < scene.mNumAnimations; ++a)
    {
        const std::string name = scene.mAnimations[a] ? scene.mAnimations[a]->mName.C_Str() : "";
        // names gets one entry per animation, so names[a] lines up with mAnimations[a].
        names.push_back(fileNamePart(name, a, taken));
        list += (a ? ", " : "") + ("\"" + name + "\"");
    }
    // sceneFile ends with ".scene", as sceneOutputPath makes it, so stem is the path without it.
    const std::string stem = sceneFile.substr(0, sceneFile.size() - std::string(SceneExtension).size());
    // With all animations, each goes to its own file: "out/hero.scene" with a clip "Run" gives
    // "out/hero_Run.scene".
    if (options.allAnimations)
    {
        if (names.empty())
        {
            error = "the file holds no animation";
            return false;
        }
        for (size_t a = 0; a < names.size(); ++a)
            clips.push_back({static_cast<int>(a), stem + "_" + names[a] + SceneExtension});
        return true;
    }
    if (!options.animation.empty())
    {
        for (unsigned a = 0; a < scene.mNumAnimations; ++a)
        {
            // A requested name matches the animation's own name or its file-name form; the first
            // match wins and goes to the scene file itself.
            if (scene.mAnimations[a] &&
                (options.animation == scene.mAnimations[a]->mName.C_Str() || options.animation == names[a]))
            {
                clips.push_back({static_cast<int>(a), sceneFile});
                return true;
            }
        }
        error = "no animation named \"" + options.animation + "\"" +
                (list.empty() ? std::string(" (the file holds none)") : " (the file holds " + list + ")");
        return false;
    }
    // Otherwise the first animation is used, or -1 when there is none; only kinds that use keys
    // warn about the rest.
    clips.push_back({names.empty() ? -1 : 0, sceneFile});
    const bool usesKeys = options.kind == SceneKind::FromNames || options.kind == SceneKind::Animation;
    if (usesKeys && names.size() > 1)
    {
        std::string leftOut;
        for (unsigned a = 1; a < scene.mNumAnimations; ++a)
            leftOut += (a > 1 ? ", " : "") + ("\"" + std::string(scene.mAnimations[a] ? scene.mAnimations[a]->mName.C_Str() : "") + "\"");
        warnings.push_back("animations left out: " + leftOut + " (use --animation NAME or --all-animations)");
    }
    return true;
}
} // namespace

bool sceneOutputPath(const std::string& output, std::string& scene, std::string& error)
{
    if (output.empty() || output.back() == '/' || endsWith(output, ".material"))
    {
        error = (output.empty() ? "\"\"" : output) + ": not a scene file name (the material file is named after the scene)";
        return false;
    }
    // A missing ".scene" is appended, so "out/tree" becomes "out/tree.scene"; the material file
    // must then come out as "out/tree.material", and any name for which materialFileName gives
    // something else is refused.
    scene = endsWith(output, SceneExtension) ? output : output + SceneExtension;
    const std::string stem = scene.substr(0, scene.size() - std::string(SceneExtension).size());
    if (materialFileName(scene) != stem + ".material")
    {
        error = output + ": too long a name for scenecook to find its material file";
        return false;
    }
    return true;
}

namespace
{
struct Source
{
    std::string input;
    std::string sceneFile;
    SourceTraits traits;
    ColladaFrame collada;
    bool isCollada = false;
};

// Imports, converts and writes; run in a child process, since the importer library may
// crash on what the checks before could not catch.
bool importAndWrite(const Source& source, const SceneBuildOptions& options, const MaterialSidecar& sidecar,
                    RunReport& report)
{
    std::string& error = report.error;
    Assimp::Importer importer;
    // files stays usable only while importer lives, since the importer deletes its handler.
    auto* files = new ConfinedFileSystem(source.input);
    importer.SetIOHandler(files); // the importer owns it
    // Points and lines sort into meshes of their own, which convertMeshes skips; the
    // validation step rejects indices outside their arrays. Units and axes are applied
    // to the geometry, not to a top node the cook skips.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_COLLADA_IGNORE_UP_DIRECTION, true);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
    const unsigned steps = aiProcess_Triangulate | aiProcess_SortByPType | aiProcess_GenSmoothNormals |
                           aiProcess_LimitBoneWeights | aiProcess_ValidateDataStructure;
    const aiScene* scene = importer.ReadFile(source.input, steps);
    // Refusals are checked before the null scene, so a read that failed because an outside file
    // was refused reports that file rather than the importer's message.
    if (!files->refused().empty())
    {
        error = source.input + ": refers to \"" + files->refused().front() + "\", outside the input's folder";
        return false;
    }
    if (!scene)
    {
        error = source.input + ": " + importer.GetErrorString();
        return false;
    }
    // The importer marks scenes without meshes incomplete; a skeleton or animation alone is fine.
    if (!scene->mRootNode || (scene->mNumMeshes == 0 && scene->mNumAnimations == 0 && scene->mRootNode->mNumChildren == 0))
    {
        error = source.input + ": the file holds no meshes, joints or animation";
        return false;
    }
    if (source.isCollada)
    {
        // The importer scales the top node by the document's unit; the scale goes into the
        // geometry instead.
        const float unit = source.collada.metresPerUnit;
        // Multiplying by 1/unit cancels that scale on the top node: a document in centimetres
        // (0.01) gets a factor of 100 back, and resolveFrame then receives 0.01 as the scale to
        // apply.
        scene->mRootNode->mTransformation *= aiMatrix4x4(aiVector3D(1 / unit, 1 / unit, 1 / unit), aiQuaternion(), aiVector3D());
    }

    SceneBuildOptions resolved = options;
    // FBX is recognised by the skinsFromMeshNode trait, which buildScene sets from the ".fbx"
    // extension.
    resolveFrame(*scene, source.traits.skinsFromMeshNode, source.isCollada ? source.collada.metresPerUnit : 0,
                 source.isCollada ? source.collada.upAxis : 0, resolved);
    std::vector<Clip> clips;
    if (!chooseClips(*scene, source.sceneFile, resolved, clips, error, report.warnings))
    {
        error = source.input + ": " + error;
        return false;
    }

    OutputStaging staging;
    for (const Clip& clip : clips)
    {
        SceneFileWriter sceneWriter;
        MaterialFileWriter materialWriter;
        // A fresh converter and writer pair per clip, so nothing planned for one clip carries into
        // the next.
        SceneConverter converter(*scene, resolved, sidecar, source.traits);
        if (!converter.plan(clip.index, error, report.warnings))
        {
            error = source.input + ": " + error;
            return false;
        }
        const std::vector<TreeEntry> tree = converter.tree();
        // A marker tree that will not cook only warns; its files are still written.
        const std::string problem = checkMarkerTree(tree);
        if (!problem.empty())
            report.warnings.push_back(clip.output + " will not cook: " + problem);
        const std::string text = clip.output + ":\n" + describeTree(tree);
        for (size_t at = 0; at < text.size();)
        {
            const size_t end = text.find('\n', at);
            report.tree.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        converter.write(sceneWriter, materialWriter, report.warnings);
        const std::string& materialText = materialWriter.text();
        const std::vector<uint8_t> sceneBytes = sceneWriter.bytes();
        // The writer's message names the temporary file; the user knows the real one.
        std::string reason;
        const std::string materialPath = materialFileName(clip.output);
        // The scene file is written first; when that fails the material file is not tried, and the
        // error names whichever of the two failed.
        const bool sceneWritten = writeFileReplacing(clip.output, sceneBytes, reason);
        if (!sceneWritten ||
            !writeFileReplacing(materialPath, {reinterpret_cast<const uint8_t*>(materialText.data()), materialText.size()}, reason))
        {
            error = (sceneWritten ? materialPath : clip.output) + ": cannot be written (" + std::strerror(errno) + ")";
            return false;
        }
        report.written.push_back(clip.output);
    }
    return staging.commit(error);
}
} // namespace

bool buildScene(const std::string& input, const std::string& output, const SceneBuildOptions& options,
                std::string& error, std::vector<std::string>& warnings, std::vector<std::string>* written,
                std::vector<std::string>* tree)
{
    Source source;
    source.input = input;
    if (!sceneOutputPath(output, source.sceneFile, error))
        return false;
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

    // What can be checked before the import is checked here, in this process.
    std::string bytes;
    const bool gltf = endsWith(input, ".gltf") || endsWith(input, ".glb");
    source.isCollada = endsWith(input, ".dae");
    source.traits.skinsFromMeshNode = endsWith(input, ".fbx");
    // The precheck runs only for glTF and Collada files that can be read; an unreadable file skips
    // it and leaves the import to report the problem. Collada's precheck also fills source.collada
    // with the unit and up axis the child uses.
    if ((gltf || source.isCollada) && readText(input, bytes) &&
        !(gltf ? precheckGltf(bytes, input, error) : precheckCollada(textAsUtf8(bytes), source.collada, error)))
    {
        error = input + ": " + error;
        return false;
    }

    RunReport report;
    // The lambda refers to this call's source, options and sidecar; work runs in the child process
    // that runIsolated starts, and only the report comes back.
    const bool ok = runIsolated([&](RunReport& childReport) { return importAndWrite(source, options, sidecar, childReport); },
                                report);
    warnings.insert(warnings.end(), report.warnings.begin(), report.warnings.end());
    if (written)
        written->insert(written->end(), report.written.begin(), report.written.end());
    if (tree)
        tree->insert(tree->end(), report.tree.begin(), report.tree.end());
    if (!ok)
        error = report.broke ? input + ": " + report.error : report.error;
    return ok;
}
