/*
 * Keeps every mesh export setting in one file-scope Settings value that all getters and setters
 * read or write. resetMeshExportSettings replaces that value with a freshly constructed one. Each
 * per-geom lightmap value is reached through slot, which checks the geom range with an assert.
 */
#include "export/context/MeshExportSettings.h"

#include <array>
#include <cassert>

namespace
{

struct Settings
{
    std::array<bool, kLightmapGeomSlots> hasLightmap;
    std::array<uint32_t, kLightmapGeomSlots> lightmapSize;
    uint32_t lightmapScale = 1;
    bool kitExport = false;
    std::string meshDirectory;
    uint32_t animatedUvMatrixCount = 0;

    // The arrays have no member initializers, so the constructor fills them: each geom starts
    // lightmapped at kDefaultLightmapSize.
    Settings()
    {
        hasLightmap.fill(true);
        lightmapSize.fill(kDefaultLightmapSize);
    }
};

Settings g_settings;

size_t slot(int geom)
{
    // Callers must keep geom in 0 to kLightmapGeomSlots - 1, and the check exists only in builds
    // with asserts enabled.
    assert(geom >= 0 && geom < kLightmapGeomSlots);
    return static_cast<size_t>(geom);
}

} // namespace

void resetMeshExportSettings()
{
    // Assigning a fresh Settings also empties meshDirectory and sets lightmapScale back to 1.
    g_settings = Settings();
}

bool hasLightmap(int geom)
{
    return g_settings.hasLightmap[slot(geom)];
}

void setHasLightmap(int geom, bool value)
{
    g_settings.hasLightmap[slot(geom)] = value;
}

uint32_t getLightmapSize(int geom)
{
    return g_settings.lightmapSize[slot(geom)];
}

void setLightmapSize(int geom, uint32_t size)
{
    g_settings.lightmapSize[slot(geom)] = size;
}

uint32_t getLightmapScale()
{
    return g_settings.lightmapScale;
}

bool isKitExport()
{
    return g_settings.kitExport;
}

void setKitExport(bool value)
{
    g_settings.kitExport = value;
}

const std::string& getMeshDirectory()
{
    return g_settings.meshDirectory;
}

void setMeshDirectory(std::string directory)
{
    g_settings.meshDirectory = std::move(directory);
}

bool hasAnimatedUvs()
{
    return g_settings.animatedUvMatrixCount > 0;
}

uint32_t getAnimatedUvMatrixCount()
{
    return g_settings.animatedUvMatrixCount;
}

void setAnimatedUvMatrixCount(uint32_t count)
{
    g_settings.animatedUvMatrixCount = count;
}
