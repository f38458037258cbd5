#include "export/collision/CollisionSplit.h"

#include "export/collision/TriangleBoxOverlap.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace
{

// Flat faces near a side take that side's whole extent on the flat axis, so faces lying
// on the node box's boundary stay with it.
constexpr float kUnbounded = 1e9f;

// Sorts like the float it came from (finite values; -0 just before +0).
uint32_t orderedBits(float value)
{
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}

// The faces of list by their box minimum or maximum on axis, equal values by index: a
// stable radix sort over the faces in index order, three passes of 11 bits, so the
// root's orders take linear time however many faces there are.
void sortByBound(std::span<const TreeBox> boxes, const std::vector<uint32_t>& list, unsigned axis, bool byMax,
                 std::vector<uint32_t>& sorted)
{
    constexpr unsigned kDigitBits = 11;
    constexpr uint32_t kBuckets = 1u << kDigitBits;
    std::vector<uint32_t> indexes = list;
    if (!std::is_sorted(indexes.begin(), indexes.end()))
        std::sort(indexes.begin(), indexes.end());
    std::vector<uint64_t> keys(indexes.size());
    for (size_t i = 0; i < indexes.size(); ++i)
    {
        const TreeBox& box = boxes[indexes[i]];
        keys[i] = (uint64_t(orderedBits(byMax ? box.max[axis] : box.min[axis])) << 32) | indexes[i];
    }
    std::vector<uint64_t> spare(keys.size());
    for (unsigned shift = 32; shift < 64; shift += kDigitBits)
    {
        std::vector<size_t> starts(kBuckets + 1, 0);
        for (uint64_t key : keys)
            ++starts[((key >> shift) & (kBuckets - 1)) + 1];
        if (std::find(starts.begin(), starts.end(), keys.size()) != starts.end())
            continue;  // one digit for all: the order stays
        for (uint32_t b = 0; b < kBuckets; ++b)
            starts[b + 1] += starts[b];
        for (uint64_t key : keys)
            spare[starts[(key >> shift) & (kBuckets - 1)]++] = key;
        keys.swap(spare);
    }
    sorted.resize(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        sorted[i] = static_cast<uint32_t>(keys[i]);
}

bool isFlat(const TreeBox& box, unsigned axis)
{
    return box.max[axis] - box.min[axis] < kPlaneTolerance;
}

// The side's box, widened on the axes where the face is flat and lies within it.
TreeBox testBox(const TreeBox& faceBox, const TreeBox& side)
{
    TreeBox test = side;
    for (unsigned u = 0; u < 3; ++u)
    {
        if (isFlat(faceBox, u) && faceBox.min[u] >= side.min[u] - kPlaneTolerance &&
            faceBox.min[u] <= side.max[u] + kPlaneTolerance)
        {
            test.min[u] = -kUnbounded;
            test.max[u] = kUnbounded;
        }
    }
    return test;
}

bool reachesSide(const TreeFace& face, const TreeBox& side)
{
    const TreeBox test = testBox(face.box, side);
    for (unsigned u = 0; u < 3; ++u)
        if (!(face.box.max[u] > test.min[u] && face.box.min[u] < test.max[u]))
            return false;
    // A corner inside the box settles it; only the others need the exact test.
    for (const Vector3& corner : face.corners)
    {
        bool inside = true;
        for (unsigned u = 0; u < 3; ++u)
            inside = inside && corner[u] >= test.min[u] && corner[u] <= test.max[u];
        if (inside)
            return true;
    }
    const Vector3 centre = (test.min + test.max) * 0.5f;
    const Vector3 halfSize = (test.max - test.min) * 0.5f;
    return triangleOverlapsBox(centre, halfSize, face.corners[0], face.corners[1], face.corners[2]);
}

void splitBox(const TreeBox& box, unsigned axis, float position, TreeBox (&sides)[2])
{
    sides[0] = box;
    sides[1] = box;
    sides[0].max[axis] = position;
    sides[1].min[axis] = position;
}

// Whether, on every axis but the split axis, the face lies within the node box (as the
// side boxes test it) and overlaps it strictly. Then, for a face not flat on the split
// axis, the corner at its end there is inside a side box as soon as the plane passes
// it: the face reaches below exactly when its minimum lies below the plane (given that
// minimum is inside the node box), and above when its maximum lies above.
bool withinOtherAxes(const TreeBox& faceBox, const TreeBox& box, unsigned axis)
{
    const TreeBox test = testBox(faceBox, box);
    for (unsigned u = 0; u < 3; ++u)
    {
        if (u == axis)
            continue;
        if (!(faceBox.max[u] > test.min[u] && faceBox.min[u] < test.max[u]) || faceBox.min[u] < test.min[u] ||
            faceBox.max[u] > test.max[u])
            return false;
    }
    return true;
}

// The first index in [first, last) where the predicate, false and then true along the
// candidates, holds; last when it never does. Steps in from both ends in growing strides
// before halving, since for most faces the change lies near one end.
template <typename Predicate>
uint32_t firstTrue(uint32_t first, uint32_t last, Predicate holds)
{
    // The answer lies in [first, last]; the predicate holds at last unless last is the end.
    for (uint32_t stride = 1; last - first > 2 * stride; stride *= 2)
    {
        const uint32_t front = first + stride - 1;
        if (holds(front))
        {
            last = front;
            break;
        }
        first = front + 1;
        const uint32_t back = last - stride;
        if (!holds(back))
        {
            first = back + 1;
            break;
        }
        last = back;
    }
    while (first < last)
    {
        const uint32_t middle = first + (last - first) / 2;
        if (holds(middle))
            last = middle;
        else
            first = middle + 1;
    }
    return first;
}

using CountField = int32_t CandidateCounts::*;

void addRange(std::vector<CandidateCounts>& counts, CountField field, uint32_t first, uint32_t last)
{
    if (first >= last)
        return;
    ++(counts[first].*field);
    --(counts[last].*field);
}

// Adds [first, last) without [gapFirst, gapLast).
void addRangeOutside(std::vector<CandidateCounts>& counts, CountField field, uint32_t first, uint32_t last,
                     uint32_t gapFirst, uint32_t gapLast)
{
    if (gapFirst >= gapLast)
        return addRange(counts, field, first, last);
    addRange(counts, field, first, std::min(last, gapFirst));
    addRange(counts, field, std::max(first, gapLast), last);
}

// Faces whose extent on the axis is at least this can never lie in a plane.
constexpr float kThick = 3 * kPlaneTolerance;

} // namespace

float halfArea(const TreeBox& box)
{
    const float dx = box.max.x - box.min.x;
    const float dy = box.max.y - box.min.y;
    const float dz = box.max.z - box.min.z;
    return dx * dy + dx * dz + dy * dz;
}

FaceSides classifyFace(const TreeFace& face, int axis, float position, const TreeBox (&sides)[2])
{
    FaceSides where;
    const unsigned t = unsigned(axis);
    if (std::fabs(face.box.min[t] - position) < kPlaneTolerance &&
        std::fabs(face.box.max[t] - position) < kPlaneTolerance)
    {
        where.inPlane = true;
        return where;
    }
    where.below = reachesSide(face, sides[0]);
    where.above = reachesSide(face, sides[1]);
    return where;
}

void NodeFaces::sort(std::span<const TreeBox> boxes)
{
    for (unsigned axis = 0; axis < 3; ++axis)
    {
        sortByBound(boxes, list, axis, false, byMin[axis]);
        sortByBound(boxes, list, axis, true, byMax[axis]);
    }
}

void NodeFaces::releaseOrders()
{
    for (unsigned axis = 0; axis < 3; ++axis)
    {
        byMin[axis] = {};
        byMax[axis] = {};
    }
}

TreeFace TreeMesh::face(uint32_t index) const
{
    TreeFace face;
    for (unsigned i = 0; i < 3; ++i)
        face.corners[i] = positions[corners[3 * size_t(index) + i]];
    face.box = {face.corners[0], face.corners[0]};
    for (const Vector3& corner : face.corners)
    {
        for (unsigned axis = 0; axis < 3; ++axis)
        {
            face.box.min[axis] = std::min(face.box.min[axis], corner[axis]);
            face.box.max[axis] = std::max(face.box.max[axis], corner[axis]);
        }
    }
    return face;
}

SplitSearch::SplitSearch(const TreeMesh& mesh, std::span<const TreeBox> boxes)
    : m_mesh(mesh), m_boxes(boxes), m_leaveOf(boxes.size(), 0), m_sides(boxes.size(), 0)
{
}

SplitChoice SplitSearch::findBestSplit(const NodeFaces& node, const TreeBox& box)
{
    SplitChoice best;
    best.cost = std::numeric_limits<float>::infinity();
    for (unsigned axis = 0; axis < 3; ++axis)
        sweepAxis(node, box, axis, best);
    return best;
}

void SplitSearch::sweepAxis(const NodeFaces& node, const TreeBox& box, unsigned t, SplitChoice& best)
{
    const std::vector<uint32_t>& byMin = node.byMin[t];
    const std::vector<uint32_t>& byMax = node.byMax[t];
    const size_t n = byMin.size();
    // The boxes in minimum order and the maximums in maximum order, gathered once so
    // that the walks below read them in order.
    m_boxesByMin.resize(n);
    m_maximums.resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        m_boxesByMin[i] = m_boxes[byMin[i]];
        m_maximums[i] = m_boxes[byMax[i]].max[t];
    }

    // The candidate planes: every box bound inside the node box, ascending, once each.
    m_candidates.clear();
    for (size_t nextMin = 0, nextMax = 0; nextMin < n || nextMax < n;)
    {
        const bool takeMin = nextMin < n && (nextMax >= n || m_boxesByMin[nextMin].min[t] <= m_maximums[nextMax]);
        const float p = takeMin ? m_boxesByMin[nextMin++].min[t] : m_maximums[nextMax++];
        if (p < box.min[t] || p > box.max[t] || (!m_candidates.empty() && p == m_candidates.back()))
            continue;
        m_candidates.push_back(p);
    }
    const auto count = static_cast<uint32_t>(m_candidates.size());
    if (count == 0)
        return;
    const std::vector<float>& candidates = m_candidates;

    // Each face straddles the candidates from the first past its minimum (less the
    // tolerance) up to the last not past its maximum (plus the tolerance).
    m_enter.resize(n);
    m_counts.assign(count + 1, CandidateCounts{});
    for (uint32_t rank = 0, i = 0; rank < n; ++rank)
    {
        while (i < count && !(m_boxesByMin[rank].min[t] - kPlaneTolerance < candidates[i]))
            ++i;
        m_enter[rank] = i;
        --m_counts[i].above;  // no longer wholly above
    }
    for (uint32_t j = 0, i = 0; j < n; ++j)
    {
        while (i < count && !(m_maximums[j] + kPlaneTolerance < candidates[i]))
            ++i;
        m_leaveOf[byMax[j]] = i;
        ++m_counts[i].below;  // wholly below from here on
    }

    // Where each straddler lies in the plane, reaches below and reaches above: each
    // changes once along the candidates.
    for (uint32_t rank = 0; rank < n; ++rank)
    {
        const uint32_t first = m_enter[rank];
        const uint32_t index = byMin[rank];
        const uint32_t last = m_leaveOf[index];
        if (first >= last)
            continue;
        const TreeBox& faceBox = m_boxesByMin[rank];
        const float fLo = faceBox.min[t];
        const float fHi = faceBox.max[t];

        uint32_t planeFirst = last;
        uint32_t planeLast = last;
        if (fHi - fLo < kThick)
        {
            planeFirst = firstTrue(first, last, [&](uint32_t i) {
                return fLo - candidates[i] < kPlaneTolerance && fHi - candidates[i] < kPlaneTolerance;
            });
            planeLast = firstTrue(planeFirst, last, [&](uint32_t i) {
                return !(fLo - candidates[i] > -kPlaneTolerance && fHi - candidates[i] > -kPlaneTolerance);
            });
        }

        const bool settledByCorners = fHi - fLo >= kThick && withinOtherAxes(faceBox, box, t);
        const bool belowSettled = settledByCorners && fLo >= box.min[t];
        const bool aboveSettled = settledByCorners && fHi <= box.max[t];
        TreeFace face;
        if (!belowSettled || !aboveSettled)
            face = m_mesh.face(index);
        TreeBox sides[2];
        const uint32_t belowFirst =
            belowSettled ? firstTrue(first, last, [&](uint32_t i) { return fLo < candidates[i]; })
                         : firstTrue(first, last, [&](uint32_t i) {
                               splitBox(box, t, candidates[i], sides);
                               return reachesSide(face, sides[0]);
                           });
        const uint32_t aboveLast =
            aboveSettled ? firstTrue(first, last, [&](uint32_t i) { return !(candidates[i] < fHi); })
                         : firstTrue(first, last, [&](uint32_t i) {
                               splitBox(box, t, candidates[i], sides);
                               return !reachesSide(face, sides[1]);
                           });
        addRange(m_counts, &CandidateCounts::inPlane, planeFirst, planeLast);
        addRangeOutside(m_counts, &CandidateCounts::below, belowFirst, last, planeFirst, planeLast);
        addRangeOutside(m_counts, &CandidateCounts::above, first, aboveLast, planeFirst, planeLast);
    }

    // The costs, candidate by candidate, as a plain walk would count them.
    int64_t below = 0;
    int64_t above = int64_t(n);
    int64_t inPlane = 0;
    TreeBox sides[2];
    for (uint32_t i = 0; i < count; ++i)
    {
        below += m_counts[i].below;
        above += m_counts[i].above;
        inPlane += m_counts[i].inPlane;
        const float p = candidates[i];
        splitBox(box, t, p, sides);
        const float belowArea = halfArea(sides[0]);
        const float aboveArea = halfArea(sides[1]);
        for (unsigned side = 0; side < (inPlane > 0 ? 2u : 1u); ++side)
        {
            const uint32_t belowCount = uint32_t(below) + (side == 0 ? uint32_t(inPlane) : 0);
            const uint32_t aboveCount = uint32_t(above) + (side == 1 ? uint32_t(inPlane) : 0);
            const float cost = belowArea * float(belowCount) + aboveArea * float(aboveCount);
            if (cost < best.cost)
            {
                best.axis = int(t);
                best.position = p;
                best.inPlaneSide = side;
                best.belowCount = belowCount;
                best.aboveCount = aboveCount;
                best.cost = cost;
                best.sides[0] = sides[0];
                best.sides[1] = sides[1];
            }
        }
    }
}

// classifyFace, with the side tests read off the face's extent on the axis where its
// corners settle them (see withinOtherAxes).
FaceSides SplitSearch::classifyQuickly(uint32_t index, const SplitChoice& choice) const
{
    const unsigned t = unsigned(choice.axis);
    const TreeBox& faceBox = m_boxes[index];
    const float lo = faceBox.min[t];
    const float hi = faceBox.max[t];
    if (hi - lo < kThick || !withinOtherAxes(faceBox, choice.sides[0], t))
        return classifyFace(m_mesh.face(index), choice.axis, choice.position, choice.sides);
    FaceSides where;
    const float p = choice.position;
    const bool belowSettled = lo >= choice.sides[0].min[t];
    const bool aboveSettled = hi <= choice.sides[1].max[t];
    if (belowSettled && aboveSettled)
    {
        where.below = lo < p;
        where.above = p < hi;
        return where;
    }
    const TreeFace face = m_mesh.face(index);
    where.below = belowSettled ? lo < p : reachesSide(face, choice.sides[0]);
    where.above = aboveSettled ? p < hi : reachesSide(face, choice.sides[1]);
    return where;
}

void SplitSearch::distribute(const NodeFaces& node, const SplitChoice& choice, NodeFaces (&children)[2])
{
    const unsigned t = unsigned(choice.axis);
    std::vector<uint32_t> lists[2];
    std::vector<uint32_t> inPlane;
    // The counts of the choice; only faces that reach neither side come on top.
    lists[0].reserve(choice.belowCount);
    lists[1].reserve(choice.aboveCount);
    for (uint32_t index : node.byMin[2])
    {
        const FaceSides where = classifyQuickly(index, choice);
        if (where.inPlane)
            inPlane.push_back(index);
        if (where.below)
            lists[0].push_back(index);
        if (where.above)
            lists[1].push_back(index);
        if (!where.inPlane && !where.below && !where.above)
        {
            const float centre = (m_boxes[index].min[t] + m_boxes[index].max[t]) * 0.5f;
            lists[centre <= choice.position ? 0 : 1].push_back(index);
        }
    }
    std::vector<uint32_t>& planeSide = lists[choice.inPlaneSide];
    planeSide.insert(planeSide.end(), inPlane.begin(), inPlane.end());
    distributeLists(node, lists, children);
}

void SplitSearch::distributeLists(const NodeFaces& node, std::vector<uint32_t> (&lists)[2], NodeFaces (&children)[2])
{
    for (uint32_t index : node.list)
        m_sides[index] = 0;
    for (unsigned side = 0; side < 2; ++side)
        for (uint32_t index : lists[side])
            m_sides[index] |= uint8_t(1u << side);
    // Each of the node's orders is read once and split between the children.
    const auto splitOrder = [&](const std::vector<uint32_t>& order, std::vector<uint32_t>& below,
                                std::vector<uint32_t>& above) {
        below.clear();
        above.clear();
        below.reserve(lists[0].size());
        above.reserve(lists[1].size());
        for (uint32_t index : order)
        {
            const uint8_t sides = m_sides[index];
            if (sides & 1u)
                below.push_back(index);
            if (sides & 2u)
                above.push_back(index);
        }
    };
    for (unsigned axis = 0; axis < 3; ++axis)
    {
        splitOrder(node.byMin[axis], children[0].byMin[axis], children[1].byMin[axis]);
        splitOrder(node.byMax[axis], children[0].byMax[axis], children[1].byMax[axis]);
    }
    for (unsigned side = 0; side < 2; ++side)
        children[side].list = std::move(lists[side]);
}
