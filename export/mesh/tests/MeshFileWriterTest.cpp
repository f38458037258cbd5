/*
 * Checks how the mesh file writer sizes its output, refuses vertex data at the memory limit and
 * reports bad index data. FixedLod stands in for a static-mesh LOD: its constructor calls
 * exportLod, and the overridden build fills the vertex, index, declaration and draw-record lists
 * from the constructor's arguments. The fixture's write turns that LOD's draw records into a
 * material exporter and passes one geom holding the LOD to writeMeshFile. Export type and error
 * list are set through free functions, so SetUp resets both before every test.
 */
#include "export/context/ExportErrorList.h"
#include "export/context/ExportType.h"
#include "export/mesh/MeshFileWriter.h"
#include "export/mesh/MeshMaterialExporter.h"
#include "export/mesh/StaticMeshDataExporter.h"
#include "foundation/testing/TestSupport.h"
#include "scene/testing/MeshTestScene.h"

#include <gtest/gtest.h>

namespace
{

// A LOD of one material whose lists are given outright: vertices without UV sets (40
// bytes each in the file) and the indices as they come.
class FixedLod : public StaticMeshDataExporter
{
public:
    FixedLod(size_t vertexCount, std::vector<uint16_t> indices, int32_t recordedVertices, Material* material)
        : StaticMeshDataExporter("", false),
          m_vertexCount(vertexCount),
          m_fixedIndices(std::move(indices)),
          m_recordedVertices(recordedVertices),
          m_material(material)
    {
        // The null node and zero arguments do not matter, because build ignores its parameters.
        // Running exportLod here means each FixedLod is complete once constructed.
        exportLod(nullptr, 0, 0);
    }

protected:
    bool build(SceneNode*, int, int) override
    {
        m_vertices.resize(m_vertexCount);
        m_indices = m_fixedIndices;
        // Three float3 elements and one four-byte colour make the 40-byte vertex: 12 + 12 + 4 +
        // 12.
        addElement(VertexFloat3, UsagePosition);
        addElement(VertexFloat3, UsageNormal);
        addElement(VertexColor, UsageBlendIndices);
        // Tangents are flagged as present to go with the tangent element added next.
        m_hasTangents = true;
        addElement(VertexFloat3, UsageTangent);
        // The end marker is the fifth declaration entry, which the expected declaration size
        // counts as 5 * 8 bytes.
        m_declaration.push_back(kVertexDeclarationEnd);
        MaterialDrawRecord record;
        record.indexCount = static_cast<int32_t>(m_indices.size());
        // The recorded vertex count may differ from the buffer size; the mismatch test relies on
        // that.
        record.vertexCount = m_recordedVertices;
        record.material = m_material;
        m_records.push_back(record);
        return true;
    }

private:
    size_t m_vertexCount;
    std::vector<uint16_t> m_fixedIndices;
    int32_t m_recordedVertices;
    Material* m_material;
};

class MeshFileWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setExportType(ExportType::StaticMesh);
        clearExportErrorList();
    }
    bool write(const FixedLod& lod, std::vector<uint8_t>& bytes)
    {
        const auto materials = MeshMaterialExporter::create(lod.getDrawRecords());
        // The exporter lives only for this call, so writeMeshFile must finish with it before
        // returning.
        return writeMeshFile({{{&lod, materials.get()}}}, nullptr, bytes);
    }
    testsupport::TempDir m_dir{true};
    TestScene m_scene;
    // Initialised after m_scene, which is declared before it, so the scene exists when the
    // material is made.
    Material* m_rock = m_scene.material("rock");
};

} // namespace

TEST_F(MeshFileWriterTest, VertexDataOf8192000BytesIsOverTheLimit)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(write(FixedLod(204799, {0, 1, 2}, 204799, m_rock), bytes));
    // The header is 21 fixed bytes, the geom count, one LOD count and the vertex count. The
    // declaration is the element count, five 8-byte elements, the primitive type and the stride.
    // The indices part is the count, three 16-bit indices and the alpha-sort word. The LOD block
    // is 24 bytes of bounds and a zero part count.
    const size_t header = 33, declaration = 5 * 8 + 12, indices = 4 + 6 + 4, lodBlock = 24 + 4;
    // One material adds up as follows: the material count and alpha mode; the 13-byte shader name
    // and a 4-byte technique, each with a length word; the texture count and one 8-byte texture
    // name; the base vertex, five 32-bit range words and 24 bytes of bounds.
    const size_t material = 4 + 4 + (4 + 13) + (4 + 4) + 4 + (4 + 8) + 4 + 5 * 4 + 24;
    // 204799 * 40 = 8191960 bytes of vertex data stay under the limit.
    EXPECT_EQ(bytes.size(), header + declaration + 204799 * 40 + indices + lodBlock + material);
    EXPECT_TRUE(getExportErrorList().empty());

    bytes.clear();
    // One vertex more gives exactly 8192000 bytes, which is refused with nothing written.
    EXPECT_FALSE(write(FixedLod(204800, {0, 1, 2}, 204800, m_rock), bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(getExportErrorList(), ExportErrorList{"Vertex memory exceeds Memory limit of 8Mb"});
}

TEST_F(MeshFileWriterTest, RangesOutsideTheBuffersAreAMismatch)
{
    std::vector<uint8_t> bytes;
    // The record claims 4 vertices, but the buffer has only 3.
    EXPECT_FALSE(write(FixedLod(3, {0, 1, 2}, 4, m_rock), bytes));
    EXPECT_EQ(getExportErrorList(), ExportErrorList{"Data missmatch"});
}

TEST_F(MeshFileWriterTest, ReportsZeroIndicesAndIndicesPastTheVertices)
{
    std::vector<uint8_t> bytes;
    // Index 70 at position 2 lies past the 4 vertices, and positions 0 and 4 hold zero. The file
    // is still written.
    EXPECT_TRUE(write(FixedLod(4, {0, 3, 70, 1, 0, 2}, 4, m_rock), bytes));
    const std::string log = testsupport::readFileText("Log.txt");
    // The warning gives the position, the index and the vertex count.
    EXPECT_NE(log.find("Warning: ERROR 2 70 4\r\n"), std::string::npos);
    EXPECT_NE(log.find("Info: indexData[0] = 0\r\n"), std::string::npos);
    EXPECT_NE(log.find("Info: indexData[4] = 0\r\n"), std::string::npos);
    // A non-zero index within range, such as the 3 at position 1, is not logged.
    EXPECT_EQ(log.find("indexData[1]"), std::string::npos);
}
