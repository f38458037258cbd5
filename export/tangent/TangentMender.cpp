/*
 * Computes per-vertex tangent and binormal directions for an indexed triangle list, and splits
 * vertices where texture directions disagree. mend first derives each triangle's texture gradients
 * and sorts every corner by position. For each distinct position it then finds which triangles
 * there share an edge, floods them into smoothing groups (once for tangents, once for binormals),
 * and writes each group's averaged direction into its vertices, copying a vertex when a second
 * group needs it. Copies are appended and recorded in the caller's mapping, triangle indices are
 * written back, and every vertex is finally orthogonalised against its normal; m_vertices and
 * m_mapping point at the caller's vectors only during mend.
 */
#include "export/tangent/TangentMender.h"

#include "foundation/Assert.h"
#include "platform/graphics/VectorNormalize.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numeric>

namespace
{

// Minimum cosine between two triangles' unit directions for them to share a group: equal
// directions give 1 and a right angle gives 0, so only directions within roughly 78 degrees smooth
// together.
constexpr float kSmoothingThreshold = 0.2f;
// Determinants whose magnitude is at or below this are treated as zero area in texture space.
constexpr float kDegenerateDeterminant = 0.0001f;

const char* const kZeroNormalProblem =
    "found zero length normal when calculating tangent basis!,\t\t\tyou must pass in valid normals to be "
    "used when calculating\t\t\ttangents and binormals.\nPlacing 0.0.1 as normal\n";

// Ascending with every NaN after all numbers and equal to the others, so that sorting
// stays well defined for broken positions.
bool lessFloat(float a, float b)
{
    // Testing a before b makes two NaNs compare equal both ways, which keeps the ordering a strict
    // weak order.
    if (std::isnan(a))
        return false;
    if (std::isnan(b))
        return true;
    return a < b;
}

// Lexicographic over x, then y, then z, all through lessFloat.
bool lessPosition(const Vector3& a, const Vector3& b)
{
    if (lessFloat(a.x, b.x))
        return true;
    if (lessFloat(b.x, a.x))
        return false;
    if (lessFloat(a.y, b.y))
        return true;
    if (lessFloat(b.y, a.y))
        return false;
    return lessFloat(a.z, b.z);
}

bool hasNaN(const Vector3& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

// Orders by position, then by number, so entries with equal positions keep ascending numbers; used
// for both corners and edge ends.
template <typename Placed>
bool lessPlaced(const Placed& a, const Placed& b)
{
    if (lessPosition(a.position, b.position))
        return true;
    if (lessPosition(b.position, a.position))
        return false;
    return a.number < b.number;
}

// The three edges of a triangle, as pairs of corner slots.
constexpr int kEdges[3][2] = {{0, 1}, {1, 2}, {2, 0}};

} // namespace

bool TangentMender::SharesEdge(const Triangle& a, const Triangle& b, std::span<const MenderVertex> vertices)
{
    for (const auto& ea : kEdges)
    {
        const Vector3& a0 = vertices[a.index[ea[0]]].position;
        const Vector3& a1 = vertices[a.index[ea[1]]].position;
        for (const auto& eb : kEdges)
        {
            const Vector3& b0 = vertices[b.index[eb[0]]].position;
            const Vector3& b1 = vertices[b.index[eb[1]]].position;
            if ((a0 == b0 && a1 == b1) || (a0 == b1 && a1 == b0))
                return true;
        }
    }
    return false;
}

bool TangentMender::mend(std::vector<MenderVertex>& vertices, std::vector<uint32_t>& indices,
                         std::vector<uint32_t>& mapping, std::vector<std::string>* problems)
{
    // Both checks run before any member is touched.
    COOK_ASSERT(indices.size() % 3 == 0);
    for (const uint32_t index : indices)
        COOK_ASSERT_MSG(index < vertices.size(), "index " + std::to_string(index) + " of " +
                                                     std::to_string(vertices.size()) + " vertices");

    // The caller's vectors are borrowed for the whole pass, and copyVertex appends to both of
    // them.
    m_vertices = &vertices;
    m_mapping = &mapping;
    mapping.resize(vertices.size());
    std::iota(mapping.begin(), mapping.end(), 0u);
    // All stamps start at zero, and each counter is incremented before it is used, so no vertex
    // matches a counter until it is stamped; the arrays never need clearing between positions.
    m_usedStamp.assign(vertices.size(), 0);
    m_copyStamp.assign(vertices.size(), 0);
    m_copyTarget.assign(vertices.size(), 0);
    m_usedCounter = 0;
    m_copyCounter = 0;

    buildTriangles(indices);

    // Position table: every corner (numbered 3 * triangle + corner, the order corners
    // are visited in), ordered by position (x, then y, then z), then by that number.
    std::vector<PlacedNumber> corners(indices.size());
    // Corner number i is corner i % 3 of triangle i / 3: corner 7 is corner 1 of triangle 2.
    for (uint32_t i = 0; i < corners.size(); ++i)
        corners[i] = {vertices[indices[i]].position, i};
    std::sort(corners.begin(), corners.end(), lessPlaced<PlacedNumber>);
    m_positionEntries.resize(corners.size());
    for (size_t i = 0; i < corners.size(); ++i)
        m_positionEntries[i] = corners[i].number / 3;

    const FramePart tangents{&Triangle::tangent, &m_unitTangents, &MenderVertex::tangent, kSmoothingThreshold};
    const FramePart binormals{&Triangle::binormal, &m_unitBinormals, &MenderVertex::binormal,
                              kSmoothingThreshold};
    // Each run of equal positions is one unit of work. Because corners are sorted, the scan stops
    // at the first strictly greater position; NaN coordinates sort last and group with each other.
    for (size_t first = 0; first < corners.size();)
    {
        const Vector3 position = corners[first].position;
        size_t last = first + 1;
        while (last < corners.size() && !lessPosition(position, corners[last].position))
            ++last;
        // This position's entries in corner order, which is the order the corners were visited in.
        m_entries = std::span<const uint32_t>(m_positionEntries).subspan(first, last - first);
        findNeighbours(position);
        // Tangents go first, so the binormal pass sees indices already redirected to tangent
        // splits and may split those copies further.
        processPosition(position, tangents);
        processPosition(position, binormals);
        first = last;
    }

    assert(indices.size() == 3 * m_Triangles.size());
    // Each triangle's possibly redirected corners go back to its original slot, 3 * number.
    for (const Triangle& triangle : m_Triangles)
        std::copy(triangle.index, triangle.index + 3, indices.begin() + 3 * triangle.number);

    // This includes the copies appended during splitting.
    for (MenderVertex& vertex : vertices)
        orthogonalise(vertex, problems);

    // Clearing the borrowed pointers leaves nothing referring to the caller's vectors after
    // return.
    m_entries = {};
    m_vertices = nullptr;
    m_mapping = nullptr;
    return true;
}

void TangentMender::buildTriangles(const std::vector<uint32_t>& indices)
{
    const std::vector<MenderVertex>& vertices = *m_vertices;
    const size_t count = indices.size() / 3;
    m_Triangles.resize(count);
    m_unitTangents.resize(count);
    m_unitBinormals.resize(count);
    for (uint32_t t = 0; t < count; ++t)
    {
        Triangle& triangle = m_Triangles[t];
        triangle = Triangle{};
        std::copy(indices.begin() + 3 * t, indices.begin() + 3 * t + 3, triangle.index);
        triangle.number = t;

        const MenderVertex& a = vertices[triangle.index[0]];
        const MenderVertex& b = vertices[triangle.index[1]];
        const MenderVertex& c = vertices[triangle.index[2]];
        const Vector3 p = b.position - a.position;
        const Vector3 q = c.position - a.position;
        const float s1 = b.s - a.s;
        const float t1 = b.t - a.t;
        const float s2 = c.s - a.s;
        const float t2 = c.t - a.t;
        // These solve for the position derivatives along s and t. Example: a at the origin with
        // (s, t) = (0, 0), b at (1, 0, 0) with (1, 0) and c at (0, 1, 0) with (0, 1) give d = 1,
        // tangent (1, 0, 0) and binormal (0, 1, 0).
        const float d = s1 * t2 - s2 * t1;
        // Texture coordinates without area give unscaled gradients.
        const float k = std::fabs(d) <= kDegenerateDeterminant ? 1.0f : 1.0f / d;
        triangle.tangent = (p * t2 - q * t1) * k;
        triangle.binormal = (q * s1 - p * s2) * k;
        // The unit vectors serve the smoothing test, while the unnormalised ones are summed later,
        // so triangles with larger gradients pull harder on a group's direction.
        m_unitTangents[t] = normalizeVector(triangle.tangent);
        m_unitBinormals[t] = normalizeVector(triangle.binormal);
    }
}

// The first and second neighbour of every entry: the first two other entries, in list
// order, whose triangles share an edge with the entry's triangle. Both triangles have a
// corner at this position, so if they share any edge they share one that ends here;
// sorting the far ends of those edges finds each triangle's neighbours without
// comparing every pair of triangles at the position.
void TangentMender::findNeighbours(const Vector3& position)
{
    const std::vector<MenderVertex>& vertices = *m_vertices;
    const size_t count = m_entries.size();
    // -1 marks no neighbour; offerNeighbour fills in the two smallest entry numbers.
    m_firstNeighbour.assign(count, -1);
    m_secondNeighbour.assign(count, -1);

    m_edgeEnds.clear();
    for (uint32_t entry = 0; entry < count; ++entry)
    {
        const Triangle& triangle = m_Triangles[m_entries[entry]];
        for (const auto& edge : kEdges)
        {
            const Vector3& p0 = vertices[triangle.index[edge[0]]].position;
            const Vector3& p1 = vertices[triangle.index[edge[1]]].position;
            // An end with a NaN coordinate equals nothing, so it joins no edge.
            if (p0 == position && !hasNaN(p1))
                m_edgeEnds.push_back({p1, entry});
            if (p1 == position && !hasNaN(p0))
                m_edgeEnds.push_back({p0, entry});
        }
    }
    // Sorting brings edges with the same far end together and orders their entries ascending.
    std::sort(m_edgeEnds.begin(), m_edgeEnds.end(), lessPlaced<PlacedNumber>);

    for (size_t first = 0; first < m_edgeEnds.size();)
    {
        size_t last = first + 1;
        while (last < m_edgeEnds.size() && m_edgeEnds[last].position == m_edgeEnds[first].position)
            ++last;
        // Each entry with an edge to this end takes the two earliest other entries of it;
        // entries of its own triangle (at most a few) are passed over.
        for (size_t r = first; r < last; ++r)
        {
            const uint32_t entry = m_edgeEnds[r].number;
            int found = 0;
            int64_t previous = -1;
            // Entries are scanned in ascending order and the scan stops after two are accepted;
            // previous skips an entry that contributed the same far end more than once.
            for (size_t j = first; j < last && found < 2; ++j)
            {
                const uint32_t other = m_edgeEnds[j].number;
                if (m_entries[other] == m_entries[entry] || other == previous)
                    continue;
                // The relation need not be symmetric, because the other entry makes its own two
                // picks from the same run.
                offerNeighbour(entry, other);
                previous = other;
                ++found;
            }
        }
        first = last;
    }

#ifndef NDEBUG
    // The edge ends find exactly the triangles that share an edge.
    for (uint32_t entry = 0; entry < count; ++entry)
    {
        for (const int64_t neighbour : {m_firstNeighbour[entry], m_secondNeighbour[entry]})
            assert(neighbour < 0 ||
                   SharesEdge(m_Triangles[m_entries[entry]], m_Triangles[m_entries[neighbour]], vertices));
    }
#endif
}

void TangentMender::offerNeighbour(uint32_t entry, int64_t candidate)
{
    int64_t& first = m_firstNeighbour[entry];
    int64_t& second = m_secondNeighbour[entry];
    // This keeps the two smallest distinct candidates across all runs. Example: with first 5 and
    // second -1, offering 3 gives 3 and 5, offering 4 then gives 3 and 4, and offering 5 again
    // changes nothing.
    if (candidate == first || candidate == second)
        return;
    if (first < 0 || candidate < first)
    {
        second = first;
        first = candidate;
    }
    else if (second < 0 || candidate < second)
        second = candidate;
}

void TangentMender::processPosition(const Vector3& position, const FramePart& part)
{
    // Group state is reset only for this position's triangles; a triangle is regrouped at each of
    // its corners and for each frame part.
    for (const uint32_t number : m_entries)
    {
        m_Triangles[number].handled = false;
        m_Triangles[number].group = NO_GROUP;
    }
    m_memberships.clear();
    m_groupCount = 0;
    // Every entry not reached by an earlier flood starts a new one, so a triangle with no
    // compatible neighbour ends up in a group of its own.
    for (uint32_t entry = 0; entry < m_entries.size(); ++entry)
    {
        if (!m_Triangles[m_entries[entry]].handled)
            buildGroups(entry, part);
    }
    assignVertices(position, part);
}

// Depth first from one triangle through its first, then its second neighbour. An
// explicit stack instead of recursion: a fan of many triangles around one position
// would otherwise exhaust the call stack.
void TangentMender::buildGroups(uint32_t start, const FramePart& part)
{
    m_stack.assign(1, start);
    while (!m_stack.empty())
    {
        const uint32_t entry = m_stack.back();
        m_stack.pop_back();
        Triangle& triangle = m_Triangles[m_entries[entry]];
        // A triangle can be pushed by several neighbours before it is handled, and the later pops
        // are skipped.
        if (triangle.handled)
            continue;
        const int64_t neighbours[2] = {m_firstNeighbour[entry], m_secondNeighbour[entry]};
        for (const int64_t neighbour : neighbours)
        {
            if (neighbour < 0)
                continue;
            const Triangle& other = m_Triangles[m_entries[neighbour]];
            // Only neighbours that are already grouped count, so the grouping depends on visit
            // order. A triangle that smooths with two groups joins both, and its group field ends
            // at the later one.
            if (other.group != NO_GROUP && canSmooth(triangle, other, part))
                joinGroup(triangle, other.group);
        }
        if (triangle.group == NO_GROUP)
            joinGroup(triangle, m_groupCount++);
        triangle.handled = true;
        // The second neighbour is pushed before the first, so the first is popped and followed
        // first.
        for (int i = 1; i >= 0; --i)
        {
            if (neighbours[i] >= 0)
                m_stack.push_back(uint32_t(neighbours[i]));
        }
    }
}

void TangentMender::joinGroup(Triangle& triangle, int32_t group)
{
    // When both neighbours lie in one group the triangle joins it twice, and its
    // direction counts twice in the group's sum.
    m_memberships.emplace_back(group, triangle.number);
    triangle.group = group;
}

bool TangentMender::canSmooth(const Triangle& a, const Triangle& b, const FramePart& part) const
{
    const Vector3& ua = (*part.unitVectors)[a.number];
    const Vector3& ub = (*part.unitVectors)[b.number];
    // Two zero unit vectors also smooth together, while a zero vector against a non-zero one gives
    // dot 0, which is below the threshold.
    return ua.dot(ub) >= part.threshold || (ua == Vector3() && ub == Vector3());
}

void TangentMender::assignVertices(const Vector3& position, const FramePart& part)
{
    std::vector<MenderVertex>& vertices = *m_vertices;
    // The stable sort gathers memberships by group and keeps joining order inside each group.
    std::stable_sort(m_memberships.begin(), m_memberships.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // There is one used stamp per position and part, so marks left by other positions, or by the
    // tangent pass here, no longer match.
    ++m_usedCounter;
    for (size_t first = 0; first < m_memberships.size();)
    {
        size_t last = first + 1;
        while (last < m_memberships.size() && m_memberships[last].first == m_memberships[first].first)
            ++last;

        Vector3 sum;
        // The group's direction comes from the sum of unnormalised gradients: (2, 0, 0) and (0, 1,
        // 0) sum to (2, 1, 0), which normalises to about (0.894, 0.447, 0).
        for (size_t m = first; m < last; ++m)
            sum += m_Triangles[m_memberships[m].second].*part.triangleVector;
        const Vector3 direction = normalizeVector(sum);

        // A vertex already set by an earlier group here is copied for this group; the
        // group's triangles move to the copy (applied once the group is done).
        ++m_copyCounter;
        m_groupVertices.clear();
        for (size_t m = first; m < last; ++m)
        {
            const Triangle& triangle = m_Triangles[m_memberships[m].second];
            for (uint32_t index : triangle.index)
            {
                // A vertex already copied by an earlier triangle of this group is replaced by that
                // copy, so one group makes at most one copy per vertex.
                if (m_copyStamp[index] == m_copyCounter)
                    index = m_copyTarget[index];
                // Only corners at this position are set; the triangle's other corners are handled
                // when their own position is processed.
                if (!(vertices[index].position == position))
                    continue;
                if (m_usedStamp[index] == m_usedCounter)
                {
                    const uint32_t copy = copyVertex(index);
                    m_copyStamp[index] = m_copyCounter;
                    m_copyTarget[index] = copy;
                    index = copy;
                }
                vertices[index].*part.vertexVector = direction;
                m_groupVertices.push_back(index);
            }
        }
        // The loop above works on local index values, so this one applies the redirections to
        // every member triangle.
        for (size_t m = first; m < last; ++m)
        {
            for (uint32_t& index : m_Triangles[m_memberships[m].second].index)
            {
                if (m_copyStamp[index] == m_copyCounter)
                    index = m_copyTarget[index];
            }
        }
        // Used stamps are set only once the group finishes, so corners shared within one group
        // never trigger a copy.
        for (const uint32_t index : m_groupVertices)
            m_usedStamp[index] = m_usedCounter;
        first = last;
    }
}

uint32_t TangentMender::copyVertex(uint32_t index)
{
    std::vector<MenderVertex>& vertices = *m_vertices;
    const uint32_t copy = uint32_t(vertices.size());
    // The source is taken by value because push_back may reallocate and invalidate any reference
    // into vertices.
    const MenderVertex source = vertices[index];
    vertices.push_back(source);
    // Input vertices map to themselves, so this also follows copies back to their origin.
    m_mapping->push_back((*m_mapping)[index]);
    // The stamp arrays grow with the vertices, and a fresh copy carries no marks.
    m_usedStamp.push_back(0);
    m_copyStamp.push_back(0);
    m_copyTarget.push_back(0);
    return copy;
}

void TangentMender::orthogonalise(MenderVertex& vertex, std::vector<std::string>* problems) const
{
    if (vertex.normal.length() < 0.001f)
    {
        if (problems)
            problems->push_back(kZeroNormalProblem);
        vertex.normal = {0, 0, 1};
    }
    const Vector3 n = vertex.normal;
    // Gram-Schmidt: the tangent loses its component along n, and the binormal loses its components
    // along n and along the new tangent.
    const Vector3 t = vertex.tangent - n * n.dot(vertex.tangent);
    const Vector3 b = vertex.binormal - n * n.dot(vertex.binormal) - t * t.dot(vertex.binormal);
    vertex.tangent = normalizeVector(t);
    vertex.binormal = normalizeVector(b);
    const float lt = vertex.tangent.length();
    const float lb = vertex.binormal.length();

    // After normalising, a length is either about 1 or, for a vector with nothing left, small; the
    // branches tell these cases apart.
    if (lt > 0.001f && lb > 0.001f)
    {
        // When both survive but are nearly parallel, the binormal is rebuilt from the normal and
        // the tangent.
        if (vertex.tangent.dot(vertex.binormal) > 0.999f)
            vertex.binormal = n.cross(vertex.tangent);
    }
    else if (lt <= 0.5f && lb <= 0.5f)
    {
        // When neither survives, the frame is built from the normal and a coordinate axis: for n =
        // (0, 0, 1) the test n.y > n.x fails, so the y axis is used.
        const Vector3 axis = n.y > n.x ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        vertex.tangent = n.cross(axis);
        vertex.binormal = n.cross(vertex.tangent);
    }
    else if (lt <= 0.5f)
        vertex.tangent = vertex.binormal.cross(n);
    else
        vertex.binormal = n.cross(vertex.tangent);
}
