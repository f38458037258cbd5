/*
 * Reads a whole input file under a size cap, then decodes it as TGA when its lowercased extension
 * is ".tga" and as DDS for any other extension, prefixing the path to the decoder's message.
 */
#include "cookview/ImageFile.h"

#include "foundation/StringUtil.h"
#include "platform/graphics/DdsFile.h"
#include "platform/graphics/FileBytes.h"
#include "platform/graphics/TgaFile.h"

#include <filesystem>

bool readInputFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    if (!readFileBytes(path, kMaxInputBytes, bytes, error))
        return false;
    // A buffer that reached the limit passed to readFileBytes counts as too large; 2^31 >> 20
    // reports 2048 MiB.
    if (bytes.size() == kMaxInputBytes)
    {
        error = path + ": larger than " + std::to_string(kMaxInputBytes >> 20) + " MiB";
        return false;
    }
    return true;
}

bool loadImageFile(const std::string& path, TextureImage& out, std::string& error)
{
    const std::string extension = toLowerCopy(std::filesystem::path(path).extension().string());
    std::vector<uint8_t> bytes;
    if (!readInputFile(path, bytes, error))
        return false;
    std::string problem;
    const bool read = extension == ".tga" ? readTgaImage(bytes, out, problem) : readDdsImage(bytes, out, problem);
    if (!read)
        error = path + ": " + problem;
    return read;
}
