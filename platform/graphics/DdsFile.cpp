/*
 * Decodes the top level of a DDS texture into A8R8G8B8 TextureImage pixels, and writes such an
 * image back as an uncompressed DDS file. readDdsImage copies the 128-byte header (the magic plus
 * the 124-byte header proper) and checks its size fields, dimensions and caps2. It then hands
 * DXT1, DXT3 and DXT5 data to decodeBlocks, which uses squish, and RGB data to decodeUncompressed.
 * Both decoders check the data length before they allocate the image, and out receives the image
 * only when decoding succeeded. writeDdsImage builds a header with fixed A8R8G8B8 masks and
 * appends the pixel words as they lie in memory.
 */
#include "platform/graphics/DdsFile.h"

#include "foundation/Assert.h"

#include <squish.h>

#include <bit>
#include <cstring>

namespace
{

#pragma pack(push, 1)
// Packing keeps these structs byte for byte the same as the file layout, so a single memcpy fills
// them.
struct DdsPixelFormat
{
    uint32_t size;
    uint32_t flags;
    uint32_t fourCC;
    uint32_t rgbBitCount;
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
    uint32_t alphaMask;
};
static_assert(sizeof(DdsPixelFormat) == 32);

struct DdsHeader
{
    uint32_t magic;
    uint32_t size;
    uint32_t flags;
    uint32_t height;
    uint32_t width;
    uint32_t pitchOrLinearSize;
    uint32_t depth;
    uint32_t mipMapCount;
    uint32_t reserved1[11];
    DdsPixelFormat pixelFormat;
    uint32_t caps;
    uint32_t caps2;
    uint32_t caps3;
    uint32_t caps4;
    uint32_t reserved2;
};
static_assert(sizeof(DdsHeader) == 128);
#pragma pack(pop)

// Places the first character in the low byte, which matches how the little-endian magic and fourCC
// fields read from the file.
constexpr uint32_t fourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}

constexpr uint32_t kMagic = fourCC('D', 'D', 'S', ' ');
constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kFlagCaps = 0x1;
constexpr uint32_t kFlagHeight = 0x2;
constexpr uint32_t kFlagWidth = 0x4;
constexpr uint32_t kFlagPitch = 0x8;
constexpr uint32_t kFlagPixelFormat = 0x1000;
constexpr uint32_t kPixelAlpha = 0x1;
constexpr uint32_t kPixelFourCC = 0x4;
constexpr uint32_t kPixelRgb = 0x40;
constexpr uint32_t kCapsTexture = 0x1000;
constexpr uint32_t kCaps2CubeMap = 0x200;
constexpr uint32_t kCaps2Volume = 0x200000;

// Bytes outside printable ASCII become '?', so a corrupt code cannot put control characters into
// the error text.
std::string fourCCText(uint32_t code)
{
    std::string text;
    for (int i = 0; i < 4; ++i)
    {
        const char c = char((code >> (8 * i)) & 0xFF);
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text;
}

// One channel of an uncompressed pixel, scaled to 8 bits.
struct ChannelMask
{
    uint32_t mask = 0;
    int shift = 0;
    uint32_t maximum = 0;

    // shift is the position of the lowest set bit and maximum is the channel's full-scale value;
    // for example, mask 0x7C00 gives shift 10 and maximum 31. A zero mask leaves maximum at 0,
    // which extract treats as an absent channel.
    explicit ChannelMask(uint32_t m) : mask(m)
    {
        if (m != 0)
        {
            shift = std::countr_zero(m);
            maximum = m >> shift;
        }
    }
    uint32_t extract(uint32_t pixel, uint32_t absent) const
    {
        if (maximum == 0)
            return absent;
        const uint64_t value = (pixel & mask) >> shift;
        // Rescales to 0..255 with rounding: a 5-bit value of 16 gives (16*255 + 15) / 31 = 132.
        // The 64-bit value keeps value * 255 from overflowing under a full 32-bit mask.
        return uint32_t((value * 255 + maximum / 2) / maximum);
    }
};

bool decodeUncompressed(const DdsHeader& header, std::span<const uint8_t> data, TextureImage& image,
                        std::string& error)
{
    const DdsPixelFormat& format = header.pixelFormat;
    const uint32_t bits = format.rgbBitCount;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
    {
        error = "unsupported bits per pixel " + std::to_string(bits);
        return false;
    }
    // The largest value a pixel of this width can hold, for example 0xFFFF at 16 bits; a mask with
    // bits above it would name bits the pixel does not have.
    const uint64_t pixelLimit = bits == 32 ? 0xFFFFFFFFull : (1ull << bits) - 1;
    for (const uint32_t mask : {format.redMask, format.greenMask, format.blueMask, format.alphaMask})
    {
        if (mask > pixelLimit)
        {
            error = "channel mask outside the " + std::to_string(bits) + "-bit pixel";
            return false;
        }
    }
    const uint64_t bytesPerPixel = bits / 8;
    // Divide rather than multiply: rows of 2^34 bytes times 2^32 rows overflow 64 bits.
    const uint64_t rowBytes = uint64_t(header.width) * bytesPerPixel;
    // readDdsImage has already refused a zero height, so the division is defined. For example, 10
    // x 10 pixels at 4 bytes each need size / 10 >= 40, so 399 bytes are refused. Rows are read
    // packed, with no pitch padding.
    if (rowBytes > data.size() / header.height)
    {
        error = "pixel data is shorter than " + std::to_string(header.width) + " x " +
                std::to_string(header.height) + " pixels";
        return false;
    }

    const ChannelMask red(format.redMask);
    const ChannelMask green(format.greenMask);
    const ChannelMask blue(format.blueMask);
    // The alpha mask counts only when the alpha flag is set; otherwise extract returns 255 and
    // every pixel comes out opaque.
    const ChannelMask alpha((format.flags & kPixelAlpha) ? format.alphaMask : 0);
    image = TextureImage(header.width, header.height);
    const uint8_t* source = data.data();
    for (uint32_t& pixel : image.pixels)
    {
        uint32_t value = 0;
        // Assembles the pixel little-endian; for example, the 24-bit bytes 10 20 30 (hex) give
        // 0x302010.
        for (uint64_t b = 0; b < bytesPerPixel; ++b)
            value |= uint32_t(source[b]) << (8 * b);
        source += bytesPerPixel;
        // Colour channels with no mask come out as 0.
        pixel = alpha.extract(value, 255) << 24 | red.extract(value, 0) << 16 |
                green.extract(value, 0) << 8 | blue.extract(value, 0);
    }
    return true;
}

bool decodeBlocks(const DdsHeader& header, int squishFormat, std::span<const uint8_t> data,
                  TextureImage& image, std::string& error)
{
    // A DXT1 block holds 8 bytes; DXT3 and DXT5 blocks hold 16, each block covering 4 x 4 texels.
    const uint64_t blockBytes = squishFormat == squish::kDxt1 ? 8 : 16;
    // Partial blocks round up, so a width of 5 needs 2 blocks across.
    const uint64_t blocksWide = (uint64_t(header.width) + 3) / 4;
    const uint64_t blocksHigh = (uint64_t(header.height) + 3) / 4;
    // Dividing the data size by blockBytes, rather than multiplying the block count by it, keeps
    // the comparison from overflowing.
    if (blocksWide * blocksHigh > data.size() / blockBytes)
    {
        error = "block data is shorter than " + std::to_string(header.width) + " x " +
                std::to_string(header.height) + " pixels";
        return false;
    }

    image = TextureImage(header.width, header.height);
    const uint8_t* block = data.data();
    for (uint64_t by = 0; by < blocksHigh; ++by)
    {
        for (uint64_t bx = 0; bx < blocksWide; ++bx, block += blockBytes)
        {
            uint8_t rgba[16 * 4];
            squish::Decompress(rgba, block, squishFormat);
            for (uint32_t py = 0; py < 4; ++py)
            {
                for (uint32_t px = 0; px < 4; ++px)
                {
                    const uint64_t x = bx * 4 + px;
                    const uint64_t y = by * 4 + py;
                    // Texels of edge blocks that fall past the image's right or bottom side are
                    // decoded but dropped.
                    if (x >= header.width || y >= header.height)
                        continue;
                    const uint8_t* c = rgba + 4 * (py * 4 + px);
                    // squish returns bytes in R, G, B, A order; they are repacked here as
                    // 0xAARRGGBB.
                    image.at(uint32_t(x), uint32_t(y)) =
                        uint32_t(c[3]) << 24 | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
                }
            }
        }
    }
    return true;
}

} // namespace

bool readDdsImage(std::span<const uint8_t> bytes, TextureImage& out, std::string& error)
{
    DdsHeader header;
    // sizeof(header) includes the 4-byte magic, so 128 bytes are needed.
    if (bytes.size() < sizeof(header))
    {
        error = "file of " + std::to_string(bytes.size()) + " bytes is shorter than the 128-byte DDS header";
        return false;
    }
    std::memcpy(&header, bytes.data(), sizeof(header));
    if (header.magic != kMagic)
    {
        error = "no DDS signature";
        return false;
    }
    if (header.size != kHeaderSize || header.pixelFormat.size != sizeof(DdsPixelFormat))
    {
        error = "DDS header size field is not 124 or pixel format size is not 32";
        return false;
    }
    if (header.width == 0 || header.height == 0)
    {
        error = "image size " + std::to_string(header.width) + " x " + std::to_string(header.height) +
                " is empty";
        return false;
    }
    // Cube maps and volume textures hold more than one 2D surface, and only a single surface is
    // decoded.
    if (header.caps2 & (kCaps2CubeMap | kCaps2Volume))
    {
        error = "cube map and volume textures are not supported";
        return false;
    }

    // The pixel data follows the header directly; no extended header is parsed, so any fourCC
    // other than the three DXT codes is refused below.
    const std::span<const uint8_t> data = bytes.subspan(sizeof(header));
    TextureImage image;
    const DdsPixelFormat& format = header.pixelFormat;
    // Decoding goes into a local image, so out keeps its old value whenever a step fails.
    bool decoded = false;
    if (format.flags & kPixelFourCC)
    {
        int squishFormat = 0;
        if (format.fourCC == fourCC('D', 'X', 'T', '1'))
            squishFormat = squish::kDxt1;
        else if (format.fourCC == fourCC('D', 'X', 'T', '3'))
            squishFormat = squish::kDxt3;
        else if (format.fourCC == fourCC('D', 'X', 'T', '5'))
            squishFormat = squish::kDxt5;
        else
        {
            error = "unsupported compressed format '" + fourCCText(format.fourCC) + "'";
            return false;
        }
        decoded = decodeBlocks(header, squishFormat, data, image, error);
    }
    else if (format.flags & kPixelRgb)
        decoded = decodeUncompressed(header, data, image, error);
    else
        error = "unsupported pixel format (neither RGB nor a DXT compression)";
    if (decoded)
        out = std::move(image);
    return decoded;
}

std::vector<uint8_t> writeDdsImage(const TextureImage& image)
{
    COOK_ASSERT(image.pixels.size() == uint64_t(image.width) * image.height);
    DdsHeader header = {};
    header.magic = kMagic;
    header.size = kHeaderSize;
    header.flags = kFlagCaps | kFlagHeight | kFlagWidth | kFlagPitch | kFlagPixelFormat;
    header.height = image.height;
    header.width = image.width;
    // The pitch is the row length in bytes at 4 bytes per pixel.
    header.pitchOrLinearSize = image.width * 4;
    header.pixelFormat = {sizeof(DdsPixelFormat), kPixelRgb | kPixelAlpha, 0, 32,
                          0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    header.caps = kCapsTexture;

    // Each 0xAARRGGBB word is stored little-endian as B, G, R, A bytes, which matches the masks
    // written into the header above.
    std::vector<uint8_t> bytes(sizeof(header) + image.pixels.size() * 4);
    std::memcpy(bytes.data(), &header, sizeof(header));
    // An empty pixel vector may have no data pointer, so the copy is skipped.
    if (!image.pixels.empty())
        std::memcpy(bytes.data() + sizeof(header), image.pixels.data(), image.pixels.size() * 4);
    return bytes;
}
