/*
 * Finds, for each face edge, the face across it. It sorts packed edge keys so that the half-edges
 * of one undirected edge sit side by side, then links the neighbours in sorted order.
 */
#include "export/collision/FaceAdjacency.h"

#include "foundation/OutStream.h"

#include <algorithm>

std::vector<int32_t> computeFaceAdjacency(std::span<const CollisionFace> faces)
{
    // Key: lower vertex, higher vertex, half-edge.
    std::vector<uint64_t> halfEdges(faces.size() * 3);
    for (size_t f = 0; f < faces.size(); ++f)
    {
        for (unsigned i = 0; i < 3; ++i)
        {
            const uint64_t from = faces[f].corner(i);
            const uint64_t to = faces[f].corner((i + 1) % 3);
            // The lower then higher vertex index fill the high bits, so an edge's direction is
            // ignored. The low 32 bits keep the half-edge, so it can be recovered after sorting.
            halfEdges[3 * f + i] = (std::min(from, to) << 48) | (std::max(from, to) << 32) | (3 * f + i);
        }
    }
    std::sort(halfEdges.begin(), halfEdges.end());

    std::vector<int32_t> neighbours(halfEdges.size(), -1);
    for (size_t k = 1; k < halfEdges.size(); ++k)
    {
        // Example: faces (0,1,2) and (3,0,2) both hold edge 0–2, as half-edges 2 and 4. They sort
        // together, so neighbours[2] = 1 and neighbours[4] = 0, which gives -1, -1, 1, -1, 0, -1.
        if ((halfEdges[k] >> 32) != (halfEdges[k - 1] >> 32))
            continue;
        const uint32_t h = static_cast<uint32_t>(halfEdges[k]);
        const uint32_t p = static_cast<uint32_t>(halfEdges[k - 1]);
        neighbours[p] = static_cast<int32_t>(h / 3);
        neighbours[h] = static_cast<int32_t>(p / 3);
    }
    return neighbours;
}

void buildFaceAdjacency(std::span<const CollisionFace> faces, OutStream& out)
{
    const std::vector<int32_t> neighbours = computeFaceAdjacency(faces);
    out << static_cast<uint32_t>(neighbours.size());
    for (int32_t neighbour : neighbours)
        out << neighbour;
}
