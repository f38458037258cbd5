/*
 * Prints a one-line JSON summary of a game file for --info. describeGameFile loads the file by its
 * kind, using the same loaders as the preview and glTF paths. It reduces the file to counts:
 * triangles and materials per LOD, faces and materials per collision mesh, bones, frames, or image
 * sizes. Load failures return kExitBadInput, with error already naming the file, and nothing is
 * printed.
 */
#include "cookview/GameFile.h"

#include "cookview/ImageFile.h"
#include "export/animation/AnimationFile.h"
#include "export/lightmap/SampleFile.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <set>

namespace
{

nlohmann::json meshFacts(const CookedMesh& mesh)
{
    // Indexed by CookedMeshKind's order: Static, Bundled, Skinned.
    static const char* const kinds[] = {"staticmesh", "bundledmesh", "skinnedmesh"};
    nlohmann::json geoms = nlohmann::json::array();
    for (size_t g = 0; g < mesh.geoms.size(); ++g)
    {
        nlohmann::json lods = nlohmann::json::array();
        // One entry per LOD in file order, so an entry's array index is its LOD number.
        for (size_t l = 0; l < mesh.geoms[g].size(); ++l)
            lods.push_back({{"triangles", mesh.triangleCount(g, l)}, {"materials", mesh.geoms[g][l].materials.size()}});
        geoms.push_back({{"lods", lods}});
    }
    return {{"kind", kinds[static_cast<int>(mesh.kind)]}, {"geoms", geoms}};
}

nlohmann::json collisionFacts(const CollisionFileContents& file)
{
    nlohmann::json meshes = nlohmann::json::array();
    // records is indexed by part slot and then by geom, and each pair can hold several meshes.
    for (size_t slot = 0; slot < file.records.size(); ++slot)
        for (size_t g = 0; g < file.records[slot].size(); ++g)
            for (const CollisionFileMesh& mesh : file.records[slot][g])
            {
                // Counts distinct materials: faces using 3, 3 and 7 give 2.
                std::set<uint16_t> materials;
                for (const CollisionFace& face : mesh.faces)
                    materials.insert(face.material);
                meshes.push_back({{"geom", g}, {"part", slot}, {"number", mesh.number}, {"faces", mesh.faces.size()},
                                  {"materials", materials.size()}});
            }
    return {{"kind", "collisionmesh"}, {"meshes", meshes}};
}

} // namespace

// Each case loads and summarises one kind; facts is printed only after a case has filled it.
int describeGameFile(GameFileKind kind, const CookViewOptions& options, std::ostream& output, std::string& error)
{
    const std::string& path = options.input;
    nlohmann::json facts;
    std::string problem;
    switch (kind)
    {
    case GameFileKind::Mesh:
    {
        CookedMesh mesh;
        if (!loadMeshFile(path, mesh, error))
            return kExitBadInput;
        facts = meshFacts(mesh);
        break;
    }
    case GameFileKind::Collision:
    {
        CollisionFileContents file;
        if (!loadCollisionFile(path, file, error))
            return kExitBadInput;
        facts = collisionFacts(file);
        break;
    }
    case GameFileKind::Skeleton:
    {
        std::vector<SkeletonFileBone> bones;
        if (!loadSkeletonFile(path, bones, error))
            return kExitBadInput;
        facts = {{"kind", "skeleton"}, {"bones", bones.size()}};
        break;
    }
    case GameFileKind::Animation:
    {
        std::vector<uint8_t> bytes;
        AnimationFile animation;
        if (!readInputFile(path, bytes, error))
            return kExitBadInput;
        // The animation and sample readers report without the file name, so the path is put in
        // front here, as decodeFile does for the other readers.
        if (readAnimationFile(bytes, animation, problem) != AnimationReadResult::Ok)
        {
            error = path + ": " + problem;
            return kExitBadInput;
        }
        facts = {{"kind", "animation"}, {"bones", animation.bones.size()}, {"frames", animation.frameCount}};
        break;
    }
    case GameFileKind::Samples:
    {
        std::vector<uint8_t> bytes;
        SampleFileContents file;
        if (!readInputFile(path, bytes, error))
            return kExitBadInput;
        if (!readSampleFile(bytes, file, problem))
        {
            error = path + ": " + problem;
            return kExitBadInput;
        }
        facts = {{"kind", "samples"}, {"width", file.width}, {"height", file.height}, {"triangles", file.triangles.size()}};
        break;
    }
    case GameFileKind::Texture:
    {
        TextureImage image;
        if (!loadImageFile(path, image, error))
            return kExitBadInput;
        facts = {{"kind", "texture"}, {"width", image.width}, {"height", image.height}};
        break;
    }
    }
    // An indent of -1 keeps the JSON on one line, and bytes in names that are not UTF-8 are
    // replaced rather than making dump throw.
    output << facts.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return kExitOk;
}
