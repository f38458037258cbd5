#pragma once

#include "platform/graphics/TextureImage.h"

#include <cstdint>
#include <string>
#include <vector>

// Loads a DDS or TGA image (by its extension, any case). On failure error names the
// file and what was wrong.
bool loadImageFile(const std::string& path, TextureImage& out, std::string& error);

// Reads a whole input file of at most kMaxInputBytes. On failure error names the file.
constexpr size_t kMaxInputBytes = size_t(1) << 31;
bool readInputFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
