#pragma once

// One split of a collision tree node: the surface-area sweep that finds the cheapest
// axis-aligned plane over the faces' boxes, and the distribution of the faces to the two
// sides of the chosen plane. Faces that straddle a plane go to every side their triangle
// overlaps; faces lying in the plane go wholly to the cheaper side.

#include "foundation/math/Vector3.h"

#include <cstdint>
#include <span>
#include <vector>

struct TreeBox
{
    Vector3 min;
    Vector3 max;
};

// dx·dy + dx·dz + dy·dz: half the surface area.
float halfArea(const TreeBox& box);

// A face as the tree sees it: its three corners in stored order and their box.
struct TreeFace
{
    Vector3 corners[3];
    TreeBox box;
};

// How close to a plane counts as on it, and how flat a box counts as flat.
constexpr float kPlaneTolerance = 0.00001f;

struct FaceSides
{
    bool inPlane = false;  // within the tolerance of the plane on the split axis
    bool below = false;
    bool above = false;
};

// Where the face lies against the plane at position on axis, with sides[0] the part of the
// node box below the plane and sides[1] the part above.
FaceSides classifyFace(const TreeFace& face, int axis, float position, const TreeBox (&sides)[2]);

struct SplitChoice
{
    int axis = -1;  // -1: no plane found
    float position = 0;
    unsigned inPlaneSide = 0;  // the side that takes the faces lying in the plane
    uint32_t belowCount = 0;
    uint32_t aboveCount = 0;
    float cost = 0;
    TreeBox sides[2];
};

// The cheapest plane over all three axes for the node's faces (indexes into faces):
// candidates are the faces' box bounds inside the node box, the cost of a plane is the
// half area of each side times the faces it gets. Ties keep the earlier axis and the
// lower position. faceList ends sorted by box minimum on z, equal minimums by index.
SplitChoice findBestSplit(std::span<const TreeFace> faces, std::vector<uint32_t>& faceList, const TreeBox& box);

// The faces of faceList on each side of the chosen plane, in faceList's order with the
// faces in the plane after the others on their side. A face that overlaps neither side
// (rounding at the edge of the node box) goes to the side that holds its box centre, so
// no face is lost.
void distributeFaces(std::span<const TreeFace> faces, const std::vector<uint32_t>& faceList,
                     const SplitChoice& choice, std::vector<uint32_t> (&children)[2]);
