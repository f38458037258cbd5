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

bool reachesSide(const TreeFace& face, const TreeBox& side)
{
    TreeBox test = side;
    for (unsigned u = 0; u < 3; ++u)
    {
        const bool flat = face.box.max[u] - face.box.min[u] < kPlaneTolerance;
        if (flat && face.box.min[u] >= side.min[u] - kPlaneTolerance &&
            face.box.min[u] <= side.max[u] + kPlaneTolerance)
        {
            test.min[u] = -kUnbounded;
            test.max[u] = kUnbounded;
        }
    }
    bool contained = true;
    for (unsigned u = 0; u < 3; ++u)
    {
        if (!(face.box.max[u] > test.min[u] && face.box.min[u] < test.max[u]))
            return false;
        contained = contained && face.box.min[u] >= test.min[u] && face.box.max[u] <= test.max[u];
    }
    // A triangle inside the box overlaps it; only the others need the exact test.
    if (contained)
        return true;
    const Vector3 centre = (test.min + test.max) * 0.5f;
    const Vector3 halfSize = (test.max - test.min) * 0.5f;
    return triangleOverlapsBox(centre, halfSize, face.corners[0], face.corners[1], face.corners[2]);
}

void splitBox(const TreeBox& box, int axis, float position, TreeBox (&sides)[2])
{
    sides[0] = box;
    sides[1] = box;
    sides[0].max[unsigned(axis)] = position;
    sides[1].min[unsigned(axis)] = position;
}

// The candidate planes of one axis into best. A plane's faces: those whose box ends
// before it (fully below), those that begin after it (fully above) and the straddlers
// between, which an open list holds as the sweep passes the faces' minimums (in) and
// maximums (out) in ascending order.
class AxisSweep
{
public:
    AxisSweep(std::span<const TreeFace> faces, const TreeBox& box) : m_faces(faces), m_box(box) {}

    void run(unsigned axis, std::vector<uint32_t>& faceList, SplitChoice& best)
    {
        m_axis = axis;
        const size_t n = faceList.size();
        // Faces by rank: ordered by box minimum, equal minimums by face index.
        m_keys.resize(n);
        for (size_t i = 0; i < n; ++i)
            m_keys[i] = (uint64_t(orderedBits(m_faces[faceList[i]].box.min[axis])) << 32) | faceList[i];
        std::sort(m_keys.begin(), m_keys.end());
        m_min.resize(n);
        m_max.resize(n);
        for (size_t rank = 0; rank < n; ++rank)
        {
            faceList[rank] = static_cast<uint32_t>(m_keys[rank]);
            m_min[rank] = m_faces[faceList[rank]].box.min[axis];
            m_max[rank] = m_faces[faceList[rank]].box.max[axis];
            m_keys[rank] = (uint64_t(orderedBits(m_max[rank])) << 32) | rank;
        }
        m_face = &faceList;
        // Ranks ordered by box maximum.
        std::sort(m_keys.begin(), m_keys.end());
        m_byMax.resize(n);
        for (size_t i = 0; i < n; ++i)
            m_byMax[i] = static_cast<uint32_t>(m_keys[i]);

        m_openSlot.assign(n, 0);
        m_open.clear();
        size_t entered = 0;
        size_t left = 0;
        size_t nextMin = 0;
        size_t nextMax = 0;
        bool first = true;
        float previous = 0;
        while (nextMin < n || nextMax < n)
        {
            const bool takeMin = nextMin < n && (nextMax >= n || m_min[nextMin] <= m_max[m_byMax[nextMax]]);
            const float p = takeMin ? m_min[nextMin++] : m_max[m_byMax[nextMax++]];
            if (!first && p == previous)
                continue;
            first = false;
            previous = p;
            if (p < m_box.min[axis] || p > m_box.max[axis])
                continue;
            while (entered < n && m_min[entered] - kPlaneTolerance < p)
                enter(static_cast<uint32_t>(entered++));
            // A face whose box ends before the plane began before it too: it is open.
            while (left < n && m_max[m_byMax[left]] + kPlaneTolerance < p)
                leave(m_byMax[left++]);
            evaluate(p, entered - m_open.size(), n - entered, best);
        }
    }

private:
    void enter(uint32_t rank)
    {
        m_openSlot[rank] = static_cast<uint32_t>(m_open.size());
        m_open.push_back(rank);
    }

    void leave(uint32_t rank)
    {
        const uint32_t slot = m_openSlot[rank];
        const uint32_t last = m_open.back();
        m_open[slot] = last;
        m_openSlot[last] = slot;
        m_open.pop_back();
    }

    void evaluate(float p, size_t fullyBelow, size_t fullyAbove, SplitChoice& best)
    {
        TreeBox sides[2];
        splitBox(m_box, int(m_axis), p, sides);
        uint32_t below = 0;
        uint32_t above = 0;
        uint32_t inPlane = 0;
        for (uint32_t rank : m_open)
        {
            const FaceSides where = classifyFace(m_faces[(*m_face)[rank]], int(m_axis), p, sides);
            inPlane += where.inPlane;
            below += where.below;
            above += where.above;
        }
        const float belowArea = halfArea(sides[0]);
        const float aboveArea = halfArea(sides[1]);
        for (unsigned side = 0; side < (inPlane > 0 ? 2u : 1u); ++side)
        {
            const uint32_t belowCount = below + uint32_t(fullyBelow) + (side == 0 ? inPlane : 0);
            const uint32_t aboveCount = above + uint32_t(fullyAbove) + (side == 1 ? inPlane : 0);
            const float cost = belowArea * float(belowCount) + aboveArea * float(aboveCount);
            if (cost < best.cost)
            {
                best.axis = int(m_axis);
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

    std::span<const TreeFace> m_faces;
    const TreeBox& m_box;
    unsigned m_axis = 0;
    std::vector<uint64_t> m_keys;
    // By rank: the face index and its box bounds on the axis.
    const std::vector<uint32_t>* m_face = nullptr;
    std::vector<float> m_min;
    std::vector<float> m_max;
    std::vector<uint32_t> m_byMax;  // ranks ordered by maximum
    std::vector<uint32_t> m_open;  // ranks of the straddlers
    std::vector<uint32_t> m_openSlot;  // by rank: its slot in m_open
};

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

SplitChoice findBestSplit(std::span<const TreeFace> faces, std::vector<uint32_t>& faceList, const TreeBox& box)
{
    SplitChoice best;
    best.cost = std::numeric_limits<float>::infinity();
    AxisSweep sweep(faces, box);
    for (unsigned axis = 0; axis < 3; ++axis)
        sweep.run(axis, faceList, best);
    return best;
}

void distributeFaces(std::span<const TreeFace> faces, const std::vector<uint32_t>& faceList,
                     const SplitChoice& choice, std::vector<uint32_t> (&children)[2])
{
    const unsigned t = unsigned(choice.axis);
    std::vector<uint32_t> inPlane;
    for (uint32_t index : faceList)
    {
        const TreeFace& face = faces[index];
        const FaceSides where = classifyFace(face, choice.axis, choice.position, choice.sides);
        if (where.inPlane)
            inPlane.push_back(index);
        if (where.below)
            children[0].push_back(index);
        if (where.above)
            children[1].push_back(index);
        if (!where.inPlane && !where.below && !where.above)
        {
            const float centre = (face.box.min[t] + face.box.max[t]) * 0.5f;
            children[centre <= choice.position ? 0 : 1].push_back(index);
        }
    }
    std::vector<uint32_t>& planeSide = children[choice.inPlaneSide];
    planeSide.insert(planeSide.end(), inPlane.begin(), inPlane.end());
}
