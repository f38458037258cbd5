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

// The faces a tree is built over: three vertex indexes per face into positions, each
// naming one of them.
struct TreeMesh
{
    std::span<const Vector3> positions;
    std::span<const uint32_t> corners;

    size_t faceCount() const { return corners.size() / 3; }
    TreeFace face(uint32_t index) const;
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
// node box below the plane and sides[1] the part above. A side takes the face when their
// boxes overlap and the triangle meets the side's box (a corner inside it, or the exact
// triangle/box test); a face flat on an axis near the side counts as within it there.
FaceSides classifyFace(const TreeFace& face, int axis, float position, const TreeBox (&sides)[2]);

// The faces of a node: in the node's own order, and for each axis ordered by their box
// minimum and by their box maximum there, equal values by face index.
struct NodeFaces
{
    std::vector<uint32_t> list;
    std::vector<uint32_t> byMin[3];
    std::vector<uint32_t> byMax[3];

    // Fills the sorted orders from list; boxes: every face's box.
    void sort(std::span<const TreeBox> boxes);
    // Frees the sorted orders of a node that will not be split.
    void releaseOrders();
};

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

// At one candidate plane of a sweep, the changes from the previous candidate in the
// counts of faces the side below gets (wholly below or reaching below), the side above
// gets (wholly above or reaching above) and that lie in the plane.
struct CandidateCounts
{
    int32_t below = 0;
    int32_t above = 0;
    int32_t inPlane = 0;
};

// Finds and applies splits, with working arrays kept from node to node.
class SplitSearch
{
public:
    // boxes: the box of every face of mesh. The sweeps read the boxes only; a face's
    // corners are looked up when the exact triangle/box test needs them.
    SplitSearch(const TreeMesh& mesh, std::span<const TreeBox> boxes);

    // The cheapest plane over all three axes for the node's faces: candidates are the
    // faces' box bounds inside the node box, the cost of a plane is the half area of each
    // side times the faces it gets. Ties keep the earlier axis, the lower position and
    // the faces in the plane below. The result is the same as classifying every face
    // that straddles each candidate: a face's sides change once each along the axis, so
    // the sweep finds where and counts by ranges.
    SplitChoice findBestSplit(const NodeFaces& node, const TreeBox& box);

    // The node's faces on each side of the chosen plane. Each child's list keeps the
    // node's order by box minimum on z, the faces in the plane after the others on
    // their side. A face that overlaps neither side (rounding at the edge of the node
    // box) goes to the side that holds its box centre, so no face is lost.
    void distribute(const NodeFaces& node, const SplitChoice& choice, NodeFaces (&children)[2]);

    // Children of the given lists, their sorted orders taken from the node's.
    void distributeLists(const NodeFaces& node, std::vector<uint32_t> (&lists)[2], NodeFaces (&children)[2]);

private:
    void sweepAxis(const NodeFaces& node, const TreeBox& box, unsigned axis, SplitChoice& best);
    FaceSides classifyQuickly(uint32_t index, const SplitChoice& choice) const;

    TreeMesh m_mesh;
    std::span<const TreeBox> m_boxes;
    std::vector<uint32_t> m_leaveOf;  // by face: the first candidate past it
    std::vector<uint8_t> m_sides;  // by face: bit 0 below, bit 1 above
    std::vector<TreeBox> m_boxesByMin;  // the faces' boxes in the axis's minimum order
    std::vector<float> m_maximums;  // of the faces in the axis's maximum order
    std::vector<float> m_candidates;
    std::vector<uint32_t> m_enter;  // by rank: first candidate the face straddles
    std::vector<CandidateCounts> m_counts;  // by candidate
};
