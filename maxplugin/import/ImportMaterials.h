#pragma once

// The multi-material "QornObject" of a full import: one sub-material per material of the
// file (geoms, LODs and materials in file order), named after its technique, with its
// textures in the standard material's slots.

#include "maxplugin/host/Host.h"
#include "maxplugin/import/MeshFileReader.h"

#include <utility>
#include <vector>

// (slot, texture number) of each texture the material maps.
std::vector<std::pair<int, size_t>> importTextureSlots(const MeshFileMaterial& material);

HostMaterial* createImportMaterials(Host& host, const MeshFileContents& file);
