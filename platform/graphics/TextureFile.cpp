/*
 * Wraps DDS decoding and encoding around file access. loadTexture reads the whole file and adds
 * the path to decode errors; saveTexture encodes the image and passes the bytes to
 * writeFileReplacing.
 */
#include "platform/graphics/TextureFile.h"

#include "foundation/FileCommit.h"
#include "platform/graphics/DdsFile.h"
#include "platform/graphics/FileBytes.h"

#include <cstdint>
#include <vector>

bool loadTexture(const std::string& path, TextureImage& out, std::string& error)
{
    std::vector<uint8_t> bytes;
    // SIZE_MAX removes the limit, so readFileBytes reads the whole file.
    if (!readFileBytes(path, SIZE_MAX, bytes, error))
        return false;
    if (!readDdsImage(bytes, out, error))
    {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool saveTexture(const std::string& path, const TextureImage& image, std::string& error)
{
    return writeFileReplacing(path, writeDdsImage(image), error);
}
