#pragma once

#include "platform/graphics/TextureImage.h"

#include <string>

// Texture file services for the normal-map conversion: DDS files in and out.

// Loads the top level of the DDS texture at path (see readDdsImage for the formats) as
// A8R8G8B8. On failure out is unchanged and error names the file and what was wrong.
bool loadTexture(const std::string& path, TextureImage& out, std::string& error);

// Saves image as an uncompressed A8R8G8B8 DDS file. The file is written under a
// temporary name and renamed, so a failed save leaves an existing file intact.
bool saveTexture(const std::string& path, const TextureImage& image, std::string& error);
