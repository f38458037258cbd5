/*
 * Builds the glTF source scenes that the scenebuild tests convert, and reads back the meshes a
 * conversion wrote. boxPrimitives generates the cube face by face into two primitives. boxScene
 * and characterScene hang primitives under GltfBuilder nodes, added child first, with one root set
 * as the scene; characterScene also adds a skin and a knee rotation animation. readMeshes parses a
 * written scene file with RecordReader as a mesh count followed by that many mesh records, and
 * reports read failures as gtest expectations instead of stopping.
 */
#include "scenebuild/tests/TestScenes.h"

#include "foundation/InBuffer.h"
#include "foundation/testing/TestSupport.h"
#include "scene/RecordReader.h"

#include <gtest/gtest.h>

#include <cmath>

using Vec3 = std::array<float, 3>;

std::vector<GltfPrimitive> boxPrimitives(int firstMaterial, int secondMaterial)
{
    // Sides 0-2 are the +x, +y and +z faces and fill primitive 0; sides 3-5 are the -x, -y and -z
    // faces and fill primitive 1. Each side adds 4 vertices and 6 indices.
    std::vector<GltfPrimitive> primitives(2);
    for (int side = 0; side < 6; ++side)
    {
        GltfPrimitive& p = primitives[side < 3 ? 0 : 1];
        p.material = side < 3 ? firstMaterial : secondMaterial;
        const int axis = side % 3;
        const float sign = side < 3 ? 1.0f : -1.0f;
        Vec3 n{}, u{}, v{};
        n[axis] = sign;
        // For side 1 (axis y): n = (0,1,0), u = (0,0,1), v = (1,0,0). For side 4, n and v both
        // flip, so v = (-1,0,0).
        u[(axis + 1) % 3] = 1;
        v[(axis + 2) % 3] = sign; // u × v = n: corners run counter-clockwise around n
        // This is the index of the side's first vertex within its own primitive: 0, 4 or 8, since
        // each primitive holds three sides.
        const uint16_t base = static_cast<uint16_t>(p.positions.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners)
        {
            // The position is n + c0·u + c1·v. For side 0 with corner (1,-1): (1,0,0) + (0,1,0) -
            // (0,0,1) = (1,1,-1).
            p.positions.push_back({n[0] + c[0] * u[0] + c[1] * v[0], n[1] + c[0] * u[1] + c[1] * v[1],
                                   n[2] + c[0] * u[2] + c[1] * v[2]});
            p.normals.push_back(n);
            // u maps c0 from [-1,1] to [0,1], while v maps c1 only to [0,0.5]. For example, corner
            // (1,1) gives (1, 0.5).
            p.uvs.push_back({(c[0] + 1) / 2, (c[1] + 1) / 4});
            if (side < 3)
            {
                const Vec3& at = p.positions.back();
                // Only primitive 0 gets uvs2 and colors, so primitive 1 leaves both empty. A
                // corner at (1,1,-1) gets the colour (1,1,0,1).
                p.uvs2.push_back({1 - (c[0] + 1) / 2, (c[1] + 1) / 4});
                p.colors.push_back({(at[0] + 1) / 2, (at[1] + 1) / 2, (at[2] + 1) / 2, 1});
            }
        }
        // These are the two triangles (0,1,2) and (0,2,3) in corner order, sharing the diagonal
        // from corner 0 to corner 2.
        p.indices.insert(p.indices.end(), {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2),
                                           uint16_t(base + 3)});
    }
    return primitives;
}

GltfBuilder boxScene()
{
    GltfBuilder gltf;
    // The first material, "wood" with its texture, goes to sides 0-2; "metal" goes to sides 3-5.
    const int mesh = gltf.addMesh(boxPrimitives(gltf.addMaterial("wood", "wood_c.png"), gltf.addMaterial("metal")));
    const int box = gltf.addNode("box", {}, mesh);
    const int lod = gltf.addNode("lod0", {box});
    const int geom = gltf.addNode("geom0", {lod});
    gltf.setSceneNodes({gltf.addNode("root_staticMesh", {geom})});
    return gltf;
}

GltfBuilder characterScene(const std::string& marker, bool bindMatrices)
{
    GltfBuilder gltf;
    GltfPrimitive quad;
    // The quad spans y 0.5 to 1 and x -0.1 to 0.1 in the plane z = 0, facing +z.
    quad.positions = {{-0.1f, 1, 0}, {0.1f, 1, 0}, {0.1f, 0.5f, 0}, {-0.1f, 0.5f, 0}};
    quad.normals = std::vector<Vec3>(4, Vec3{0, 0, 1});
    quad.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Triangle 0,3,2 turns counter-clockwise seen from +z: the edges (0,-0.5) and (0.2,-0.5) have
    // a cross product with z = 0.1 > 0, which matches the normals.
    quad.indices = {0, 3, 2, 0, 2, 1};
    // The lower corners: more knee than hip, listed hip first and not summing to 1.
    quad.joints = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}};
    // Joint indices point into the skin's list, hip then knee, so the upper corners follow the hip
    // alone.
    quad.weights = {{1, 0, 0, 0}, {1, 0, 0, 0}, {0.2f, 0.6f, 0, 0}, {0.2f, 0.6f, 0, 0}};
    quad.material = gltf.addMaterial("skin");
    const int mesh = gltf.addMesh({quad});
    const int knee = gltf.addNode("knee", {}, -1, -1, {0, -0.5f, 0});
    const int hip = gltf.addNode("hip", {knee}, -1, -1, {0, 1, 0});
    const int skeleton = gltf.addNode("skeleton", {hip});
    // Each inverse bind translation undoes its joint's rest position: the hip's offset is 1 along
    // y, and the knee ends at 1 - 0.5 = 0.5, level with the quad's lower corners.
    const int legs = gltf.addNode("legs", {}, mesh, gltf.addSkin({hip, knee}, bindMatrices ? std::vector<std::array<float, 3>>{{0, -1, 0}, {0, -0.5f, 0}}
                                                          : std::vector<std::array<float, 3>>{}));
    const int geom = gltf.addNode("geom0", {gltf.addNode("lod0", {legs})});
    gltf.setSceneNodes({gltf.addNode(marker, {skeleton, geom})});
    // The quaternion (s,0,0,c) turns 45 degrees about x at time 0.5, and the last key
    // (0.7071,0,0,0.7071) turns 90 degrees at time 1.
    const float s = std::sin(0.3926991f), c = std::cos(0.3926991f); // half of 45 degrees
    gltf.addRotationAnimation("walk", knee, {0, 0.5f, 1},
                              {{0, 0, 0, 1}, {s, 0, 0, c}, {0.70710678f, 0, 0, 0.70710678f}});
    return gltf;
}

// The raw meshes of a written scene file, read by the reader's own record code.
std::vector<RMesh> readMeshes(const std::string& scenePath)
{
    const std::vector<uint8_t> bytes = testsupport::readFileBytes(scenePath);
    MemoryInBuffer buffer(bytes, scenePath);
    InStream stream(&buffer);
    RecordReader in(stream);
    int32_t count = 0;
    // The file opens with a 32-bit mesh count; if that read fails, count stays 0 and the result is
    // empty.
    EXPECT_TRUE(in.readInt(count, "numMeshes"));
    std::vector<RMesh> meshes(static_cast<size_t>(count));
    for (RMesh& mesh : meshes)
        EXPECT_EQ(mesh.load(in), 0) << in.error();
    return meshes;
}
