/*
 * Tests for mesh data objects: how a vertex buffer pads per-vertex uv indexes and holds uv and
 * blend-weight tables, how a primitive buffer expands each primitive kind into triangles, how a
 * mesh counts and lists its materials, how geometry holds its buffers, and how a material keeps,
 * replaces and clones its per-channel parameters. These objects are reference counted like scene
 * nodes: new gives one reference and release drops it. -1 marks a vertex slot with no entry.
 */
#include "scene/Geometry.h"
#include "scene/Material.h"
#include "scene/PrimitiveBuffer.h"
#include "scene/SceneMesh.h"
#include "scene/VertexBuffer.h"

#include <gtest/gtest.h>

#include <array>

using Triangle = std::array<int, 3>;

TEST(VertexBuffer, NewUvSetPadsExistingVertices)
{
    VertexBuffer* buffer = new VertexBuffer();
    // addUvSet returns the index of the new set.
    EXPECT_EQ(buffer->addUvSet(), 0u);
    for (int i = 0; i < 3; ++i)
    {
        Vertex vertex;
        // Vertices hold indexes into the buffer's tables. Here the position index and the set-0 uv
        // index both equal i.
        vertex.setPosition(i);
        vertex.setUv(0, i);
        buffer->addVertex(vertex);
    }
    // Adding a set pads every existing vertex with -1 for it while keeping its set-0 index.
    EXPECT_EQ(buffer->addUvSet(), 1u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(buffer->getVertex(i).getUvCount(), 2u);
        EXPECT_EQ(buffer->getVertex(i).getUv(0), static_cast<int>(i));
        EXPECT_EQ(buffer->getVertex(i).getUv(1), -1);
    }
    // A vertex added later with fewer uv entries is padded too.
    EXPECT_EQ(buffer->addVertex(Vertex()), 3u);
    EXPECT_EQ(buffer->getVertex(3).getUv(1), -1);
    EXPECT_EQ(buffer->getVertex(3).getColor2(), -1);

    // Each uv set has its own table. This is entry 0 of set 1, and set 0's table stays empty.
    EXPECT_EQ(buffer->addUv(1, 0.25f, 0.5f), 0u);
    EXPECT_EQ(buffer->getUv(1, 0), Vector2(0.25f, 0.5f));
    EXPECT_EQ(buffer->getUvCount(0), 0u);
    EXPECT_EQ(buffer->addBlendWeight(0.5f, 0.5f, 0, 0, 3, 4, 0, 0), 0u);
    // m_bones[1] reads back the sixth argument, 4.
    EXPECT_EQ(buffer->getBlendWeight(0).m_bones[1], 4);
    // Only sets 0 and 1 exist, so set 2 fails an assertion that exits with code 255.
    EXPECT_EXIT(buffer->getVertex(0).getUv(2), testing::ExitedWithCode(255), "");
    buffer->release();
}

TEST(PrimitiveBuffer, TrianglesOfEveryKind)
{
    struct Case
    {
        PrimitiveBuffer::Kind kind;
        std::vector<std::vector<int>> primitives;
        std::vector<Triangle> triangles;
    };
    // Strips: each index from the third on makes a triangle with the two before it, and every
    // second triangle swaps its last two indexes to keep the winding, so {0,1,2,3,4} gives
    // (0,1,2), (1,3,2), (2,3,4). Fans: the first index is the hub, placed last, so {0,1,2,3} gives
    // (1,2,0), (2,3,0).
    const Case cases[] = {
        {PrimitiveBuffer::Lists, {{2, 1, 0}, {5, 4, 3}}, {{2, 1, 0}, {5, 4, 3}}},
        {PrimitiveBuffer::Triangles, {{0, 1, 2}, {3, 4, 5}}, {{0, 1, 2}, {3, 4, 5}}},
        {PrimitiveBuffer::Strips, {{0, 1, 2, 3, 4}}, {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}}},
        // A second strip restarts the even/odd rule; a two-index strip adds nothing.
        {PrimitiveBuffer::Strips, {{0, 1, 2, 3}, {7, 8}, {4, 5, 6, 9}},
         {{0, 1, 2}, {1, 3, 2}, {4, 5, 6}, {5, 9, 6}}},
        {PrimitiveBuffer::Fans, {{0, 1, 2, 3}, {4, 5, 6}}, {{1, 2, 0}, {2, 3, 0}, {5, 6, 4}}},
    };
    for (const Case& c : cases)
    {
        PrimitiveBuffer* buffer = new PrimitiveBuffer(c.kind);
        for (const auto& primitive : c.primitives)
            buffer->addPrimitive(primitive);
        // For every kind the primitive count is the number of triangles, not the number of added
        // primitives.
        ASSERT_EQ(buffer->getPrimitiveCount(), c.triangles.size()) << c.kind;
        for (size_t i = 0; i < c.triangles.size(); ++i)
            EXPECT_EQ(buffer->getTriangle(i), c.triangles[i]) << c.kind << " " << i;
        buffer->release();
    }
}

TEST(PrimitiveBuffer, AddTriangleAppendsListsOrOneList)
{
    PrimitiveBuffer* lists = new PrimitiveBuffer(PrimitiveBuffer::Lists);
    lists->addTriangle(0, 1, 2);
    lists->addTriangle(5, 3, 4);
    EXPECT_EQ(lists->getPrimitiveCount(), 2u);
    EXPECT_EQ(lists->getTriangle(1), (Triangle{5, 3, 4}));
    std::vector<int> primitive;
    // getPrimitive overwrites its output vector.
    lists->getPrimitive(1, primitive);
    EXPECT_EQ(primitive, (std::vector<int>{5, 3, 4}));
    lists->release();

    PrimitiveBuffer* triangles = new PrimitiveBuffer(PrimitiveBuffer::Triangles);
    EXPECT_EQ(triangles->getPrimitiveCount(), 0u);
    triangles->addTriangle(0, 1, 2);
    // A Triangles buffer keeps only the first three indexes, so this adds primitive {3,4,5}.
    triangles->addPrimitive({3, 4, 5, 6});
    EXPECT_EQ(triangles->getPrimitiveCount(), 2u);
    triangles->getPrimitive(1, primitive);
    EXPECT_EQ(primitive, (std::vector<int>{3, 4, 5}));
    triangles->release();
}

TEST(SceneMesh, MaterialsAreCountedAndListedOnce)
{
    Material* a = new Material();
    a->setName("A");
    Material* b = new Material();
    b->setName("B");

    SceneMesh* mesh = new SceneMesh();
    for (Material* material : {a, b, a, static_cast<Material*>(nullptr)})
    {
        PrimitiveGroup group;
        group.setMaterial(material);
        mesh->addPrimitiveGroup(group);
    }
    // One creation reference plus one per group that uses a; the null group adds nothing.
    EXPECT_EQ(a->getRefCount(), 3);
    std::vector<Material*> materials = {b};
    // The output is replaced, not appended to: each non-null material once, in first-use order, so
    // the old {b} becomes {a, b}.
    mesh->getMaterials(materials);
    EXPECT_EQ(materials, (std::vector<Material*>{a, b}));

    // The copied group takes its own reference, taking a to 4.
    PrimitiveGroup group = mesh->getPrimitiveGroup(0);
    EXPECT_EQ(a->getRefCount(), 4);
    // Setting the material it already holds changes no count.
    group.setMaterial(a);
    EXPECT_EQ(a->getRefCount(), 4);
    group.clearMaterial();
    // After clearMaterial drops the copy's reference (3), releasing the mesh drops both of its
    // groups' references to a, leaving 1.
    mesh->release();
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_EQ(b->getRefCount(), 1);
    a->release();
    b->release();
}

namespace
{

// Counts living instances through a shared int, so the test can see when the material destroys or
// clones a parameter.
struct CountingParameter : MaterialParameter
{
    explicit CountingParameter(int* alive) : m_alive(alive) { ++*m_alive; }
    ~CountingParameter() override { --*m_alive; }
    // A clone is a new counted instance that shares the same counter.
    std::unique_ptr<MaterialParameter> clone() const override
    {
        return std::make_unique<CountingParameter>(m_alive);
    }
    int* m_alive;
};
} // namespace

TEST(Geometry, HoldsItsBuffersUntilReleased)
{
    VertexBuffer* vertices = new VertexBuffer();
    PrimitiveBuffer* primitives = new PrimitiveBuffer();
    Geometry* geometry = new Geometry();
    geometry->setVertexBuffer(vertices);
    geometry->setPrimitiveBuffer(primitives);
    // The same buffer set again adds no second reference, so the count stays 2.
    geometry->setVertexBuffer(vertices); // the same buffer again changes nothing
    EXPECT_EQ(vertices->getRefCount(), 2);
    // Extra references keep both buffers alive after the geometry is freed.
    vertices->addRef();
    primitives->addRef();
    geometry->release();
    EXPECT_EQ(vertices->getRefCount(), 2);
    EXPECT_EQ(primitives->getRefCount(), 2);
    // Two releases each: the extra reference and the creation reference.
    for (int i = 0; i < 2; ++i)
    {
        vertices->release();
        primitives->release();
    }
}

TEST(Material, ParametersByChannelAreReplacedAndCloned)
{
    int alive = 0;
    Material* material = new Material();
    EXPECT_EQ(material->getParameter(ShadingChannel::Color), nullptr);
    EXPECT_FALSE(material->isFromMaterialFile());
    material->setParameter(ShadingChannel::Color, std::make_unique<CountingParameter>(&alive));
    // Setting a channel again destroys its old parameter, so only one lives.
    material->setParameter(ShadingChannel::Color, std::make_unique<CountingParameter>(&alive));
    EXPECT_EQ(alive, 1);
    material->setAttribute("kelo_NumFxTextures", AttributeValue(int32_t(2)));

    // The copy clones each parameter (a second live instance) and copies the attributes.
    Material* copy = Material::copyOf(*material);
    EXPECT_EQ(alive, 2);
    EXPECT_NE(copy->getParameter(ShadingChannel::Color), material->getParameter(ShadingChannel::Color));
    EXPECT_NE(copy->findAttribute("kelo_NumFxTextures"), nullptr);
    // Removing a parameter destroys it at once.
    material->removeParameter(ShadingChannel::Color);
    EXPECT_EQ(alive, 1);
    copy->release();
    material->release();
    EXPECT_EQ(alive, 0);

    EXPECT_STREQ(shadingChannelName(ShadingChannel::Color), "color");
    EXPECT_STREQ(shadingChannelName(ShadingChannel::SpecularRollOff), "specularRollOff");
    EXPECT_STREQ(shadingChannelName(ShadingChannel::ReflectedColor), "reflectedColor");
    // Count is not a channel, so it has no name.
    EXPECT_EQ(shadingChannelName(ShadingChannel::Count), nullptr);
}
