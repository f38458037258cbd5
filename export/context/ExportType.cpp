/*
 * Maps ExportType values to the names the scene marker and scripts use through one table indexed
 * by the enum value, and holds the single current type that setExportType replaces. Lookups by
 * value give "" for None or any value outside the table; lookup by name scans the table in order
 * and gives None when nothing matches.
 */
#include "export/context/ExportType.h"

#include "foundation/StringUtil.h"

#include <cassert>

namespace
{

struct ExportTypeEntry
{
    const char* typeName;
    const char* templateName;
};

// In matching order; the entry's position is its ExportType value.
constexpr ExportTypeEntry kExportTypes[] = {
    {"staticMesh", "StaticMesh"},
    {"bundledMesh", "BundledMesh"},
    {"skinnedMesh", "SkinnedMesh"},
    {"meshParticleMesh", "MeshParticleMesh"},
    {"skeleton", "ERROR_NO_TEMPLATE_FOR_THIS_TYPE"},
    {"animation", "ERROR_NO_TEMPLATE_FOR_THIS_TYPE"},
};
constexpr int kExportTypeCount = sizeof(kExportTypes) / sizeof(kExportTypes[0]);
// An enum value added before None without a table row, or a row without a value, stops the build
// here.
static_assert(kExportTypeCount == static_cast<int>(ExportType::None));

ExportType g_exportType = ExportType::None;

const ExportTypeEntry* entryOf(ExportType type)
{
    const int index = static_cast<int>(type);
    // None's value 6 equals the table size, so it falls outside the range and gets nullptr, as
    // would any cast value below 0.
    return index >= 0 && index < kExportTypeCount ? &kExportTypes[index] : nullptr;
}

} // namespace

ExportType getExportType()
{
    return g_exportType;
}

void setExportType(ExportType type)
{
    g_exportType = type;
}

const char* exportTypeName(ExportType type)
{
    const ExportTypeEntry* entry = entryOf(type);
    return entry ? entry->typeName : "";
}

const char* exportTemplateName(ExportType type)
{
    const ExportTypeEntry* entry = entryOf(type);
    return entry ? entry->templateName : "";
}

ExportType exportTypeFromName(const std::string& text)
{
    for (int i = 0; i < kExportTypeCount; ++i)
    {
        // The first row whose name matches wins; "STATICMESH" gives StaticMesh.
        if (equalsIgnoreCase(text, kExportTypes[i].typeName))
            return static_cast<ExportType>(i);
    }
    return ExportType::None;
}

bool isMeshExportType(ExportType type)
{
    return type == ExportType::StaticMesh || type == ExportType::BundledMesh || type == ExportType::SkinnedMesh ||
           type == ExportType::MeshParticleMesh;
}

const char* meshFileTypeName(ExportType type)
{
    // Without NDEBUG a non-mesh type stops here; with it, that type's own name is returned.
    assert(isMeshExportType(type));
    return exportTypeName(type == ExportType::MeshParticleMesh ? ExportType::BundledMesh : type);
}
