#include "maxplugin/import/MeshKind.h"

#include <algorithm>
#include <cctype>

namespace
{

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

MeshKind meshKindFromPath(std::string_view path)
{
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
        if (sameIgnoringCase(extension, name))
            return kind;
    return MeshKind::Unknown;
}

uint32_t meshKindNumber(MeshKind kind)
{
    return static_cast<uint32_t>(static_cast<int32_t>(kind));
}
