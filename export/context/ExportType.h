#pragma once

#include <string>

// What kind of asset the scene describes, chosen by the marker node "root_<type name>".
// One process-wide value: the material, data and script writers branch on it.
enum class ExportType : int
{
    StaticMesh = 0,
    BundledMesh = 1,
    SkinnedMesh = 2,
    MeshParticleMesh = 3,
    Skeleton = 4,
    Animation = 5,
    None = 6,  // no marker found yet
};

ExportType getExportType();
void setExportType(ExportType type);

// The type name matched after "root_" ("staticMesh", ...); "" for None.
const char* exportTypeName(ExportType type);
// The template name the object template scripts use ("StaticMesh", ...,
// "ERROR_NO_TEMPLATE_FOR_THIS_TYPE" for skeletons and animations; "" for None).
const char* exportTemplateName(ExportType type);
// The type whose name equals text ignoring case, in table order; None when no name does.
ExportType exportTypeFromName(const std::string& text);

// The four mesh kinds (static, bundled, skinned, particle).
bool isMeshExportType(ExportType type);
// The type name the mesh file is named with: particle meshes are written as bundled
// meshes. Only for mesh kinds.
const char* meshFileTypeName(ExportType type);
