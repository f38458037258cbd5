/*
 * Builds a CollisionTree over a triangle mesh. build checks positions and corner indexes and
 * computes every face's box, then buildNode recurses, keeping each node as a leaf, splitting it at
 * the plane the shared SplitSearch picks, or dividing its faces by count when no plane helps. The
 * search lives only during that recursion. flatten then writes the node graph into the tree's flat
 * pre-order arrays, so the tree changes only after every check has passed.
 */
#include "export/collision/CollisionTreeBuilder.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>

namespace
{

// Nodes of at most this many faces become leaves before any sweep, so the root's sorted orders are
// only filled above it.
constexpr size_t kAlwaysLeaf = 6;
// Up to this many faces, a node stays a leaf unless the best plane beats the threshold.
constexpr size_t kSmallNode = 16;
// A leaf's face count is stored in 8 bits of the node flags.
constexpr size_t kLeafCapacity = 255;
// Far past any depth limit (under 30 even for millions of faces): branches of more faces
// than a leaf holds that still shrink their box this deep are divided by count.
constexpr int kDeepestSplit = 256;

// Reads corners[0] unconditionally, so count must be at least 1; build rejects empty positions
// first.
TreeBox boxOf(const Vector3* corners, size_t count)
{
    TreeBox box{corners[0], corners[0]};
    for (size_t i = 1; i < count; ++i)
    {
        for (unsigned axis = 0; axis < 3; ++axis)
        {
            box.min[axis] = std::min(box.min[axis], corners[i][axis]);
            box.max[axis] = std::max(box.max[axis], corners[i][axis]);
        }
    }
    return box;
}

bool isFinite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

struct CollisionTreeBuilder::Node
{
    TreeBox box;
    NodeFaces faces;  // emptied once the node is split
    int axis = -1;  // -1: a leaf
    float position = 0;
    std::unique_ptr<Node> children[2];
};

CollisionTreeOptions CollisionTreeOptions::forMesh(size_t faceCount, int ordinal)
{
    CollisionTreeOptions options;
    options.gain = ordinal == 0 ? 0.1f : 0.05f;
    // For 1000 faces, log(1000 / ln 2) is about 7.27, so ordinal 0 gives int(10.73) + 1 = 11 and
    // any other ordinal int(15.37) + 1 = 16.
    const double level = faceCount == 0 ? 0 : std::log(double(faceCount) / std::log(2.0));
    options.depthLimit = static_cast<int>(ordinal == 0 ? level * 1.2 + 2 : level * 1.7 + 3) + 1;
    return options;
}

CollisionTreeBuilder::CollisionTreeBuilder(std::span<const Vector3> positions, std::span<const uint32_t> corners,
                                           const CollisionTreeOptions& options)
    : m_positions(positions), m_corners(corners), m_gain(options.gain), m_depthLimit(options.depthLimit)
{
}

bool CollisionTreeBuilder::build(CollisionTree& tree, std::vector<std::string>* problems,
                                 std::vector<std::string>* consoleLines)
{
    m_problems = problems;
    m_consoleLines = consoleLines;
    const auto fail = [problems](const std::string& text) {
        if (problems)
            problems->push_back(text);
        return false;
    };
    if (m_positions.empty())
        return fail("collision tree: no vertex positions");
    if (!std::all_of(m_positions.begin(), m_positions.end(), isFinite))
        return fail("collision tree: a vertex position is not a finite number");

    const TreeMesh mesh{m_positions, m_corners};
    const size_t faceCount = mesh.faceCount();
    // Corners past the last whole face are ignored: 8 indexes make 2 faces. A bad index at offset
    // 7 is reported as face 2.
    const std::span<const uint32_t> faceCorners = m_corners.first(3 * faceCount);
    const auto stray = std::find_if(faceCorners.begin(), faceCorners.end(),
                                    [this](uint32_t vertex) { return vertex >= m_positions.size(); });
    if (stray != faceCorners.end())
    {
        return fail("collision tree: face " + std::to_string((stray - faceCorners.begin()) / 3) + " names vertex " +
                    std::to_string(*stray) + " of " + std::to_string(m_positions.size()));
    }
    auto root = std::make_unique<Node>();
    root->box = boxOf(m_positions.data(), m_positions.size());
    root->faces.list.resize(faceCount);
    m_faceBoxes.resize(faceCount);
    for (size_t f = 0; f < faceCount; ++f)
    {
        m_faceBoxes[f] = mesh.face(static_cast<uint32_t>(f)).box;
        root->faces.list[f] = static_cast<uint32_t>(f);
    }

    m_leafCount = 0;
    m_leafFaceCount = 0;
    // The search keeps spans over mesh and m_faceBoxes, so m_faceBoxes must not be resized until
    // the reset below.
    m_search = std::make_unique<SplitSearch>(mesh, m_faceBoxes);
    // Larger children get their orders from distribute or distributeLists.
    if (faceCount > kAlwaysLeaf)
        root->faces.sort(m_faceBoxes);
    buildNode(*root, 1);
    m_search.reset();
    if (root->axis < 0)
    {
        // The stored tree starts with a node: a plane at the box's end keeps every face
        // below it.
        auto wrapped = std::make_unique<Node>();
        wrapped->box = root->box;
        wrapped->axis = 0;
        wrapped->position = root->box.max.x;
        wrapped->children[0] = std::move(root);
        wrapped->children[1] = std::make_unique<Node>();
        // The empty child above is a leaf with count 0 and must be counted for the reserve below.
        ++m_leafCount;
        root = std::move(wrapped);
    }

    tree.boxMin = root->box.min;
    tree.boxMax = root->box.max;
    tree.nodes.clear();
    tree.faceIndexes.clear();
    // Each interior node has two children, so there is one interior node fewer than m_leafCount
    // leaves, and this reserve covers every stored node.
    tree.nodes.reserve(m_leafCount);
    tree.faceIndexes.reserve(m_leafFaceCount);
    flatten(*root, tree);
    return true;
}

// Every caller checks the capacity first; the faces stay in the node for flatten to copy.
void CollisionTreeBuilder::makeLeaf(Node& node)
{
    assert(node.faces.list.size() <= kLeafCapacity);
    ++m_leafCount;
    m_leafFaceCount += node.faces.list.size();
}

void CollisionTreeBuilder::buildNode(Node& node, int depth)
{
    const size_t n = node.faces.list.size();
    if (n <= kAlwaysLeaf)
        return makeLeaf(node);
    // Past the limit, nodes that fit a leaf stop; larger ones keep splitting by the sweep, and
    // from kDeepestSplit on by count, which halves them and so always ends.
    if (depth >= m_depthLimit)
    {
        if (n <= kLeafCapacity)
            return makeLeaf(node);
        if (m_consoleLines)
        {
            m_consoleLines->push_back(
                "Attempting to terminate recursion but leaf can't hold all the elements. Recursing again, current "
                "depth: " +
                std::to_string(depth));
        }
        if (depth >= kDeepestSplit)
            return splitByCount(node, depth);
    }

    // The cost of keeping the node whole, lowered by the gain: a unit cube (half area 3) with 20
    // faces and gain 0.1 gives 0.9 × 3 × 20 = 54.
    const float threshold = (1 - m_gain) * halfArea(node.box) * float(n);
    const SplitChoice best = m_search->findBestSplit(node.faces, node.box);
    const unsigned t = unsigned(best.axis);
    const bool found = best.axis >= 0;
    const bool worthwhile = found && best.cost < threshold;
    const bool reducing = found && best.belowCount < n && best.aboveCount < n;
    const bool inside = found && node.box.min[t] < best.position && best.position < node.box.max[t];
    if (n <= kSmallNode && !worthwhile)
        return makeLeaf(node);
    // Up to leaf capacity, one of a cheaper cost, fewer faces on both sides, or a plane strictly
    // inside the box is enough to split.
    if (n <= kLeafCapacity && !worthwhile && !reducing && !inside)
        return makeLeaf(node);
    // A plane at the node's end that keeps every face on one side changes nothing: the
    // same node would come back forever.
    if (!found || (!reducing && !inside))
        return n <= kLeafCapacity ? makeLeaf(node) : splitByCount(node, depth);

    NodeFaces children[2];
    m_search->distribute(node.faces, best, children);
    split(node, best.axis, best.position, best.sides, children, depth);
}

// Drops the node's own faces before recursing, so only leaves hold face lists; the children's
// boxes are the plane's side boxes.
void CollisionTreeBuilder::split(Node& node, int axis, float position, const TreeBox (&sides)[2],
                                 NodeFaces (&children)[2], int depth)
{
    node.axis = axis;
    node.position = position;
    node.faces = {};
    for (unsigned side = 0; side < 2; ++side)
    {
        node.children[side] = std::make_unique<Node>();
        node.children[side]->box = sides[side];
        node.children[side]->faces = std::move(children[side]);
    }
    buildNode(*node.children[0], depth + 1);
    buildNode(*node.children[1], depth + 1);
}

// Orders faces by box centre on the longest axis (ties favour x, then y; equal centres by index)
// and gives the first half below, the rest above, none on both. For 5 faces, below gets 2 and
// above 3, the plane at the third face's centre, clamped to the box.
void CollisionTreeBuilder::splitByCount(Node& node, int depth)
{
    const TreeBox& box = node.box;
    const Vector3 size = box.max - box.min;
    const int axis = size.x >= size.y && size.x >= size.z ? 0 : size.y >= size.z ? 1 : 2;
    const auto centre = [&](uint32_t face) {
        const TreeBox& faceBox = m_faceBoxes[face];
        return (faceBox.min[unsigned(axis)] + faceBox.max[unsigned(axis)]) * 0.5f;
    };
    std::vector<uint32_t> order = node.faces.list;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const float ca = centre(a);
        const float cb = centre(b);
        return ca < cb || (ca == cb && a < b);
    });
    const size_t half = order.size() / 2;
    const float position = std::clamp(centre(order[half]), box.min[unsigned(axis)], box.max[unsigned(axis)]);
    if (m_problems)
    {
        m_problems->push_back(std::to_string(order.size()) + " collision faces overlap where no plane separates them "
                                                             "(depth " +
                              std::to_string(depth) + "): divided by count");
    }
    std::vector<uint32_t> lists[2] = {std::vector<uint32_t>(order.begin(), order.begin() + std::ptrdiff_t(half)),
                                      std::vector<uint32_t>(order.begin() + std::ptrdiff_t(half), order.end())};
    NodeFaces children[2];
    m_search->distributeLists(node.faces, lists, children);
    TreeBox sides[2] = {box, box};
    sides[0].max[unsigned(axis)] = position;
    sides[1].min[unsigned(axis)] = position;
    split(node, axis, position, sides, children, depth);
}

// Reserves the node's slot before its subtree, appends both leaf children's faces (side 0 first),
// then recurses. The stored node is assigned last because recursion may reallocate tree.nodes and
// interior children's indexes are known only once placed.
void CollisionTreeBuilder::flatten(const Node& node, CollisionTree& tree) const
{
    const size_t index = tree.nodes.size();
    tree.nodes.emplace_back();
    CollisionTreeNode stored;
    stored.split = node.position;
    stored.flags = static_cast<uint32_t>(node.axis);
    for (unsigned side = 0; side < 2; ++side)
    {
        const Node& child = *node.children[side];
        if (child.axis >= 0)
            continue;
        stored.flags |= CollisionTreeNode::kLeafBit << side;
        stored.flags |= static_cast<uint32_t>(child.faces.list.size()) << (CollisionTreeNode::kCountShift + 8 * side);
        stored.children[side] = static_cast<uint32_t>(tree.faceIndexes.size());
        for (uint32_t face : child.faces.list)
            tree.faceIndexes.push_back(face);
    }
    for (unsigned side = 0; side < 2; ++side)
    {
        const Node& child = *node.children[side];
        if (child.axis < 0)
            continue;
        // Child 1's index comes after all of child 0's subtree.
        stored.children[side] = static_cast<uint32_t>(tree.nodes.size());
        flatten(child, tree);
    }
    tree.nodes[index] = stored;
}
