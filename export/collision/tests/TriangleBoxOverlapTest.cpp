#include "export/collision/TriangleBoxOverlap.h"

#include <gtest/gtest.h>

// Unit box centred at the origin (half-size 1) against triangles that each separating
// axis alone rejects, and ones that touch or cross it.
TEST(TriangleBoxOverlap, SeparatingAxesAndTouching)
{
    struct Case
    {
        const char* what;
        Vector3 a, b, c;
        bool overlaps;
    };
    const Case cases[] = {
        {"inside", {-0.5f, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, true},
        {"past a box axis", {2, 0, 0}, {3, 0, 0}, {2, 1, 0}, false},
        {"crossing the whole box", {-5, -5, 0}, {5, -5, 0}, {0, 5, 0}, true},
        {"touching a box face", {1, -0.5f, 0}, {2, 0, 0}, {1, 0.5f, 0}, true},
        // Its box overlaps the box, but an edge cuts past the corner.
        {"beside a corner, edge axis", {2.3f, 0.2f, 0}, {0.2f, 2.3f, 0}, {3, 3, 0}, false},
        // A slanted triangle whose plane passes beside the box corner.
        {"plane beside a corner", {3.5f, 0, 0}, {0, 3.5f, 0}, {0, 0, 3.5f}, false},
        {"plane through the box", {2.5f, 0, 0}, {0, 2.5f, 0}, {0, 0, 2.5f}, true},
        {"degenerate segment through", {-3, -3, -3}, {3, 3, 3}, {0, 0, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(triangleOverlapsBox({0, 0, 0}, {1, 1, 1}, c.a, c.b, c.c), c.overlaps) << c.what;
    // The same with the box moved away from the origin.
    const Vector3 shift(10, -20, 30);
    for (const Case& c : cases)
        EXPECT_EQ(triangleOverlapsBox(shift, {1, 1, 1}, c.a + shift, c.b + shift, c.c + shift), c.overlaps) << c.what;
}
