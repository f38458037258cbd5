/*
 * Loads game files by kind and renders their PNG previews. gameFileKindFromPath picks the kind
 * from the extension. The load functions read the bytes and pass them to the matching decoder
 * through decodeFile, which puts the path in front of any decoder message. previewGameFile builds
 * a PreviewScene from the decoded file, renders it with options.preview and writes the PNG to
 * options.png.
 */
#include "cookview/GameFile.h"

#include "cookview/ImageFile.h"
#include "cookview/PngFile.h"
#include "cookview/Previews.h"
#include "foundation/FileCommit.h"
#include "foundation/StringUtil.h"

#include <filesystem>

namespace
{

// Sets error and passes the status through, so each failure is a single return statement.
int failWith(int status, std::string& error, std::string text)
{
    error = std::move(text);
    return status;
}

// The file's bytes decoded by read; a failure names the file.
template <typename Read>
bool decodeFile(const std::string& path, std::string& error, Read read)
{
    std::vector<uint8_t> bytes;
    if (!readInputFile(path, bytes, error))
        return false;
    std::string problem;
    // Only the decoder's message gets the path put in front here; readInputFile's error is passed
    // on as it comes.
    if (read(std::span<const uint8_t>(bytes), problem))
        return true;
    error = path + ": " + problem;
    return false;
}

} // namespace

bool gameFileKindFromPath(const std::string& path, GameFileKind& kind)
{
    // Lowered, so "Level.SAMP_GL" gives ".samp_gl", which matches the ".samp" prefix test below.
    const std::string extension = toLowerCopy(std::filesystem::path(path).extension().string());
    CookedMeshKind meshKind;
    // Mesh extensions are tested first, through the same function that later picks the mesh
    // reader's kind.
    if (cookedMeshKindFromPath(path, meshKind))
        kind = GameFileKind::Mesh;
    else if (extension == ".collisionmesh")
        kind = GameFileKind::Collision;
    else if (extension == ".ske")
        kind = GameFileKind::Skeleton;
    else if (extension == ".kaf")
        kind = GameFileKind::Animation;
    else if (extension.starts_with(".samp"))
        kind = GameFileKind::Samples;
    else if (extension == ".dds" || extension == ".tga")
        kind = GameFileKind::Texture;
    else
        return false;
    return true;
}

bool loadMeshFile(const std::string& path, CookedMesh& mesh, std::string& error)
{
    // For a name without a mesh extension, the call below leaves kind at Static.
    CookedMeshKind kind = CookedMeshKind::Static;
    cookedMeshKindFromPath(path, kind);
    return decodeFile(path, error, [&](std::span<const uint8_t> bytes, std::string& problem) {
        return readCookedMesh(bytes, kind, mesh, problem);
    });
}

bool loadCollisionFile(const std::string& path, CollisionFileContents& file, std::string& error)
{
    return decodeFile(path, error, [&](std::span<const uint8_t> bytes, std::string& problem) {
        return readCollisionFile(bytes, file, problem);
    });
}

bool loadSkeletonFile(const std::string& path, std::vector<SkeletonFileBone>& bones, std::string& error)
{
    return decodeFile(path, error, [&](std::span<const uint8_t> bytes, std::string& problem) {
        return readSkeletonFile(bytes, bones, problem);
    });
}

int previewGameFile(GameFileKind kind, const CookViewOptions& options, std::string& error)
{
    const std::string& path = options.input;
    PreviewScene scene;
    std::string problem;
    switch (kind)
    {
    case GameFileKind::Mesh:
    {
        CookedMesh mesh;
        if (!loadMeshFile(path, mesh, error))
            return kExitBadInput;
        TextureLookup textures(path);
        // Without --geom the picture shows geom 0; a failure here is reported as a command-line
        // error, not as bad input.
        if (!meshPreview(mesh, options.geom.value_or(0), options.lod, textures, scene, problem))
            return failWith(kExitBadCommand, error, path + ": " + problem);
        break;
    }
    case GameFileKind::Collision:
    {
        CollisionFileContents file;
        if (!loadCollisionFile(path, file, error))
            return kExitBadInput;
        if (!collisionPreview(file, options.geom.value_or(0), options.leaves, scene, problem))
            return failWith(kExitBadCommand, error, path + ": " + problem);
        break;
    }
    case GameFileKind::Skeleton:
    {
        std::vector<SkeletonFileBone> bones;
        if (!loadSkeletonFile(path, bones, error))
            return kExitBadInput;
        scene = skeletonPreview(bones);
        break;
    }
    case GameFileKind::Animation:
        return failWith(kExitBadCommand, error, path + ": an animation has no still picture; export it with --gltf");
    case GameFileKind::Samples:
    {
        SampleFileContents file;
        if (!decodeFile(path, error, [&](std::span<const uint8_t> bytes, std::string& text) {
                return readSampleFile(bytes, file, text);
            }))
            return kExitBadInput;
        scene = samplePreview(file);
        break;
    }
    case GameFileKind::Texture:
    {
        TextureImage image;
        if (!loadImageFile(path, image, error))
            return kExitBadInput;
        scene = texturePreview(image);
        break;
    }
    }
    // Every case that gets here has filled scene, so rendering, encoding and writing follow one
    // path for all kinds.
    const Canvas canvas = renderPreview(scene, options.preview);
    std::vector<uint8_t> png;
    // An encoding failure and a writing failure both report with the output path and
    // kExitBadInput.
    if (!encodePng(canvas.width(), canvas.height(), canvas.rgbBytes(), png, problem) ||
        !writeFileReplacing(options.png, png, problem))
        return failWith(kExitBadInput, error, options.png + ": " + problem);
    return kExitOk;
}
