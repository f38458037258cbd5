#include "export/lightmap/SampleFile.h"

#include "foundation/OutStream.h"

#include <cassert>

uint64_t sampleFileSize(uint32_t width, uint32_t height, size_t triangleCount)
{
    return 12 + uint64_t(width) * height * sizeof(LumelSample) + 4 + uint64_t(triangleCount) * 72;
}

std::vector<uint8_t> encodeSampleFile(uint32_t width, uint32_t height, std::span<const LumelSample> samples,
                                      std::span<const UVTriangle> triangles)
{
    assert(samples.size() == static_cast<size_t>(width) * height);
    VectorOutBuffer buffer;
    buffer.bytes().reserve(sampleFileSize(width, height, triangles.size()));
    OutStream out(&buffer);
    out.write("SMP2", 4);
    out << width << height;
    out.write(samples.data(), samples.size_bytes());
    out << static_cast<uint32_t>(triangles.size());
    for (const UVTriangle& triangle : triangles)
    {
        for (const UVCorner& corner : triangle.corners)
        {
            out << corner.position.x << corner.position.y << corner.position.z;
            out << corner.normal.x << corner.normal.y << corner.normal.z;
        }
    }
    return std::move(buffer.bytes());
}
