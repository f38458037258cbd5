#pragma once

// Finds and loads the textures a mesh file's materials name ("textures/crate_c.dds"),
// which lie relative to the scene's folder, a level or two above the mesh file. Names
// are matched without regard to case, as on the systems the artists use. Each texture
// is loaded once.

#include "platform/graphics/TextureImage.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

class TextureLookup
{
public:
    // meshFile: the file whose materials name the textures.
    explicit TextureLookup(const std::filesystem::path& meshFile);

    // The texture, or null when it cannot be found or read.
    std::shared_ptr<const TextureImage> find(const std::string& name);

private:
    std::filesystem::path m_start;
    std::map<std::string, std::shared_ptr<const TextureImage>> m_loaded;
};
