#pragma once

#include "export/collision/CollisionSplit.h"
#include "export/collision/CollisionTree.h"
#include "foundation/math/Vector3.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

// Builds the split tree of one collision mesh. Each node takes the axis-aligned plane of
// least surface-area cost over its faces' boxes; faces crossing the plane go to both
// children (by an exact triangle/box test), faces lying in it to the cheaper side. A node
// ends as a leaf when it holds at most 6 faces, when splitting does not pay, or past a
// depth limit that grows with the face count.
//
// A node of more than 255 faces (what a leaf holds) that no plane separates, such as a
// stack of coincident faces, is divided by count instead: the faces ordered by the centre
// of their box on the node's longest axis, the lower half below the plane through the
// middle face's centre and the rest above. Every such branch ends and every face stays in
// a leaf, though the plane then separates the faces only by their centres.
struct CollisionTreeOptions
{
    float gain = 0.1f;  // a split pays when it costs less than (1 - gain) of its node
    int depthLimit = 8;  // from this depth (the root at 1) a node of up to 255 faces is a leaf

    // The options of the collision mesh at position ordinal (from 0) in its record: later
    // meshes split with a smaller gain and a deeper limit than the first.
    static CollisionTreeOptions forMesh(size_t faceCount, int ordinal);
};

class CollisionTreeBuilder
{
public:
    // positions: the collision mesh's vertices; corners: three vertex indexes per face,
    // in the order the faces store them.
    CollisionTreeBuilder(std::span<const Vector3> positions, std::span<const uint32_t> corners,
                         const CollisionTreeOptions& options);

    // False when a face names a vertex past positions or a position is not a finite
    // number; the reason is added to problems. Warnings of a successful build (faces divided by count) are
    // added to problems too. consoleLines receives the lines the build prints while it
    // splits past its depth limit.
    bool build(CollisionTree& tree, std::vector<std::string>* problems = nullptr,
               std::vector<std::string>* consoleLines = nullptr);

private:
    struct Node;

    void buildNode(Node& node, int depth);
    void makeLeaf(Node& node);
    void splitByCount(Node& node, int depth);
    void split(Node& node, int axis, float position, const TreeBox (&sides)[2], NodeFaces (&children)[2], int depth);
    void flatten(const Node& node, CollisionTree& tree) const;

    std::span<const Vector3> m_positions;
    std::span<const uint32_t> m_corners;
    const float m_gain;
    const int m_depthLimit;
    std::vector<TreeBox> m_faceBoxes;
    std::unique_ptr<SplitSearch> m_search;
    size_t m_leafCount = 0;
    size_t m_leafFaceCount = 0;
    std::vector<std::string>* m_problems = nullptr;
    std::vector<std::string>* m_consoleLines = nullptr;
};
