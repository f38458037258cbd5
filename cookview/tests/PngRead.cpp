/*
 * Decodes a PNG into packed 0xRRGGBB pixels with libpng's simplified API. The colour type is taken
 * from the raw header bytes, so a test sees what the file stored rather than the format libpng
 * converts it to.
 */
#include "cookview/tests/PngRead.h"

#include "foundation/testing/TestSupport.h"

#include <png.h>

bool readPng(const std::string& path, DecodedPng& out)
{
    const std::vector<uint8_t> bytes = testsupport::readFileBytes(path);
    // The colour type is the 26th byte: signature (8), IHDR length and tag (8), width,
    // height (8), bit depth (1).
    if (bytes.size() < 26)
        return false;
    out.colourType = bytes[25];
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return false;
    // Asks libpng for 8-bit RGB whatever the file holds, so the buffer has exactly three bytes per
    // pixel for the packing loop below.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return false;
    out.width = image.width;
    out.height = image.height;
    out.pixels.resize(size_t(out.width) * out.height);
    for (size_t i = 0; i < out.pixels.size(); ++i)
        out.pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    return true;
}
