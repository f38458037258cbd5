#pragma once

#include <cstdint>

// A collision triangle as the collision mesh file stores it: the corners of the source
// triangle (p0, p1, p2) in reverse order (a = p2, b = p1, c = p0), then the index of its
// material in the collision material list.
struct CollisionFace
{
    uint16_t a = 0;
    uint16_t b = 0;
    uint16_t c = 0;
    uint16_t material = 0;

    uint16_t corner(unsigned i) const { return i == 0 ? a : i == 1 ? b : c; }
};
static_assert(sizeof(CollisionFace) == 8);
