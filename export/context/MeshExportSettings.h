#pragma once

#include <cstdint>
#include <string>

// Process-wide settings of a mesh export, set by the export driver before any mesh
// exporter runs and read by them.

// The lightmap tables have one slot per geom number; the driver refuses geoms beyond.
constexpr int kLightmapGeomSlots = 8;
constexpr uint32_t kDefaultLightmapSize = 256;

// Back to the initial values: every geom lightmapped at 256, kit flag clear, no mesh
// directory, no animated UVs.
void resetMeshExportSettings();

// geom: 0 to kLightmapGeomSlots - 1.
bool hasLightmap(int geom);
void setHasLightmap(int geom, bool value);
uint32_t getLightmapSize(int geom);
void setLightmapSize(int geom, uint32_t size);
// Each LOD shifts its geom's lightmap size right by LOD index times this word.
uint32_t getLightmapScale();

// Skinned meshes whose scene path contains "_kits" may merge mesh parts.
bool isKitExport();
void setKitExport(bool value);

// Where the mesh-side files go: the scene's directory followed by "/meshes/".
const std::string& getMeshDirectory();
void setMeshDirectory(std::string directory);

// Bundled geometry with animated texture coordinates: the number of UV matrices its
// triangles use (the largest matrix index met). A count above 0 means the export has
// animated UVs; the object template script names the count.
bool hasAnimatedUvs();
uint32_t getAnimatedUvMatrixCount();
void setAnimatedUvMatrixCount(uint32_t count);
