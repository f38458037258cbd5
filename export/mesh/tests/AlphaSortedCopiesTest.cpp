#include "export/mesh/AlphaSortedCopies.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A small triangle around (x, y, z).
void addTriangle(std::vector<ExportVertex>& vertices, std::vector<uint32_t>& indices, float x, float y, float z)
{
    const uint32_t first = static_cast<uint32_t>(vertices.size());
    for (const Vector3& offset : {Vector3(-0.1f, 0, -0.1f), Vector3(0.2f, 0, -0.1f), Vector3(-0.1f, 0, 0.2f)})
    {
        ExportVertex v;
        v.position = Vector3(x, y, z) + offset;
        vertices.push_back(v);
    }
    indices.insert(indices.end(), {first, first + 1, first + 2});
}

// The order of the triangles (by their first index / 3) in copy c.
std::vector<uint32_t> triangleOrder(const std::vector<uint32_t>& copies, size_t triangles, size_t c)
{
    std::vector<uint32_t> order;
    for (size_t t = 0; t < triangles; ++t)
        order.push_back(copies[(c * triangles + t) * 3] / 3);
    return order;
}
} // namespace

TEST(AlphaSortedCopies, EightCopiesNearestTriangleFirst)
{
    // Triangle 0 lies towards the first camera (22.5° from +z towards +x), triangle 1
    // opposite it, triangles 2 and 3 (at the same spot, high up: height does not count)
    // on the side.
    const float a = 22.5f * 3.14159265f / 180.0f;
    std::vector<ExportVertex> vertices;
    std::vector<uint32_t> indices;
    addTriangle(vertices, indices, 10 * std::sin(a), 0, 10 * std::cos(a));
    addTriangle(vertices, indices, -10 * std::sin(a), 0, -10 * std::cos(a));
    addTriangle(vertices, indices, 10 * std::cos(a), 50, -10 * std::sin(a));
    addTriangle(vertices, indices, 10 * std::cos(a), -50, -10 * std::sin(a));

    const std::vector<uint32_t> copies = alphaSortedCopies(vertices, indices);
    ASSERT_EQ(copies.size(), indices.size() * kAlphaSortDirections);
    // Copies keep each triangle's corner order.
    EXPECT_EQ(std::vector<uint32_t>(copies.begin(), copies.begin() + 3), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(triangleOrder(copies, 4, 0), (std::vector<uint32_t>{0, 2, 3, 1}));
    // 112.5°: the camera looks at the side triangles first; they tie and keep list order.
    const std::vector<uint32_t> side = triangleOrder(copies, 4, 2);
    EXPECT_EQ(std::vector<uint32_t>(side.begin(), side.begin() + 2), (std::vector<uint32_t>{2, 3}));
    // 202.5°: opposite the first camera.
    EXPECT_EQ(triangleOrder(copies, 4, 4), (std::vector<uint32_t>{1, 2, 3, 0}));

    EXPECT_TRUE(alphaSortedCopies(vertices, {}).empty());
}
