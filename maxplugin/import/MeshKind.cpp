/*
 * Maps a path's extension to a MeshKind, says which kinds the importer parses, and turns a kind
 * into the number shown in console lines.
 */
#include "maxplugin/import/MeshKind.h"

#include "maxplugin/import/TextCase.h"

#include <utility>

MeshKind meshKindFromPath(std::string_view path)
{
    // Only the last dot counts: "rock.lod0.staticmesh" yields "staticmesh", which matches Static
    // whatever its case.
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return MeshKind::Unknown;
    const std::string_view extension = path.substr(dot + 1);
    constexpr std::pair<std::string_view, MeshKind> kKinds[] = {
        {"StaticMesh", MeshKind::Static},
        {"BundledMesh", MeshKind::Bundled},
        {"SkinnedMesh", MeshKind::Skinned},
        {"CollisionMesh", MeshKind::Collision},
    };
    for (const auto& [name, kind] : kKinds)
        if (equalsIgnoringCase(extension, name))
            return kind;
    return MeshKind::Unknown;
}

bool importableMeshKind(MeshKind kind)
{
    return kind == MeshKind::Static || kind == MeshKind::Bundled || kind == MeshKind::Skinned;
}

uint32_t meshKindNumber(MeshKind kind)
{
    // Going through int32 and then unsigned makes Unknown (−1) print as 4294967295.
    return static_cast<uint32_t>(static_cast<int32_t>(kind));
}
