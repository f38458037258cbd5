/*
 * Encodes tightly packed RGB bytes into an in-memory PNG through libpng's simplified API. The
 * writer runs twice: first with no buffer, to learn the size, then into a buffer of that size.
 */
#include "cookview/PngFile.h"

#include <png.h>

bool encodePng(uint32_t width, uint32_t height, std::span<const uint8_t> rgb, std::vector<uint8_t>& bytes,
               std::string& error)
{
    // Three bytes per pixel, so a 2x2 image needs exactly 12 bytes.
    if (rgb.size() != size_t(width) * height * 3)
    {
        error = "pixel data does not match the image size";
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    // The first call measures, the second writes.
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr))
    {
        bytes.resize(size);
        if (png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr))
        {
            // size now holds the bytes actually written, which trims the buffer.
            bytes.resize(size);
            return true;
        }
    }
    error = std::string("PNG encoding failed: ") + image.message;
    png_image_free(&image);
    return false;
}
