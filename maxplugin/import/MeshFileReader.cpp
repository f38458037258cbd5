/*
 * Parses a mesh file image front to back through one byte cursor, filling a MeshFileContents and
 * printing progress lines to the console as it goes. The steps must run in file order, and each
 * hands state to the next. The header's per-geom LOD counts size the LOD blocks. The declaration's
 * element offsets are checked against the stride before any vertex is copied. The LOD blocks
 * create the records the material blocks then fill, and a last pass checks every material's
 * triangles against the index and vertex lists. Each step returns false at the first problem, and
 * the && chain stops there with the message left in the caller's error string.
 */
#include "maxplugin/import/MeshFileReader.h"

#include "maxplugin/import/ByteCursor.h"

#include <algorithm>
#include <ostream>

namespace
{

// Indexed by the primitive type code read from the file; any code outside 0 to 7 prints as
// UNKNOWN.
constexpr const char* kPrimitiveTypeNames[] = {"NONE",          "POINTLIST",     "LINELIST",    "LINESTRIP",
                                               "TRIANGLELIST",  "TRIANGLESTRIP", "TRIANGLEFAN", "FORCE_DWORD"};
// Only this type is printed without an error line; a file with another type is still read, and the
// problem is only reported.
constexpr int32_t kTriangleList = 4;
// One 4x4 float matrix, 64 bytes, as stored for each static part and for each bone.
constexpr uint64_t kMatrixBytes = 16 * sizeof(float);

// A version outside this set only draws a warning in header(); parsing goes on with the same
// layout rules.
bool knownVersion(uint32_t version)
{
    return version == 4 || version == 6 || version == 10 || version == 11;
}

const char* primitiveTypeName(int32_t type)
{
    return type >= 0 && type < 8 ? kPrimitiveTypeNames[type] : "UNKNOWN";
}

class MeshFileParser
{
public:
    MeshFileParser(std::span<const uint8_t> bytes, MeshKind kind, std::ostream& console, MeshFileContents& file,
                   std::string& error)
        : m_in(bytes), m_kind(kind), m_console(console), m_file(file), m_error(error)
    {
    }

    bool parse()
    {
        return header() && vertexDeclaration() && vertices() && indices() && lodBlocks() && materialBlocks() &&
               checkTriangles();
    }

private:
    // On a short read it records "<field> runs past the end of the file". The || lets one
    // expression both set the error and yield false.
    template <typename T>
    bool read(T& value, const char* field)
    {
        return m_in.read(value) || fail(std::string(field) + " runs past the end of the file");
    }

    // Always returns false, so callers can write "return fail(...)" or chain it after ||.
    bool fail(std::string text)
    {
        m_error = std::move(text);
        return false;
    }

    bool readFloats(std::span<float> values, const char* field)
    {
        for (float& value : values)
            if (!read(value, field))
                return false;
        return true;
    }

    // A signed 32-bit length followed by that many raw bytes, with no terminator. A length of 600,
    // or any negative length, fails against the limit before any bytes are taken.
    bool readName(std::string& name, const char* field)
    {
        int32_t length = 0;
        if (!read(length, field))
            return false;
        if (length < 0 || static_cast<uint64_t>(length) > kMaxNameLength)
            return fail(std::string(field) + " has a length of " + std::to_string(length) + " (0 to " +
                        std::to_string(kMaxNameLength) + " allowed)");
        std::span<const uint8_t> text;
        if (!m_in.take(static_cast<uint64_t>(length), text))
            return fail(std::string(field) + " runs past the end of the file");
        // The bytes are copied as they are; no text encoding is checked here.
        name.assign(text.begin(), text.end());
        return true;
    }

    // Field order: header word, version, three reserved words, one reserved byte, then the geom
    // count and one LOD count per geom.
    bool header()
    {
        if (!read(m_file.headerWord, "header") || !read(m_file.version, "header"))
            return false;
        for (uint32_t& word : m_file.reservedWords)
            if (!read(word, "header"))
                return false;
        if (!read(m_file.reservedFlag, "header"))
            return false;
        m_console << "minorVersion: " << m_file.version << "\n";
        if (!knownVersion(m_file.version))
            m_console << "WARNING! This importer was written for version 4, 10 or 11 only!!\n";

        uint32_t geoms = 0;
        if (!read(geoms, "geom count"))
            return false;
        m_console << "numGeoms: " << geoms << "\n";
        // Checking the bytes left before the resize keeps a bad geom count from allocating a huge
        // vector. Once the check passes, the reads in the loop cannot run short, so their results
        // are not tested.
        if (m_in.remaining() < uint64_t(geoms) * sizeof(uint32_t))
            return fail("geom count " + std::to_string(geoms) + " runs past the end of the file");
        m_lodCounts.resize(geoms);
        for (uint32_t g = 0; g < geoms; ++g)
        {
            read(m_lodCounts[g], "lod count");
            m_console << "  lodCnt[" << g << "]: " << m_lodCounts[g] << "\n";
        }
        return true;
    }

    // At least two elements are required because vertexLayout takes element 0 as the position and
    // element 1 as the normal, whatever their usage fields say.
    bool vertexDeclaration()
    {
        int32_t count = 0;
        if (!read(count, "vertex element count"))
            return false;
        // The resize is bounded by the bytes left, so a huge count is refused before any memory is
        // allocated.
        if (count < 2 || m_in.remaining() < uint64_t(count) * sizeof(VertexElement))
            return fail("vertex element count " + std::to_string(count) +
                        (count < 2 ? " leaves no position and normal" : " runs past the end of the file"));
        m_file.elements.resize(static_cast<size_t>(count));
        for (VertexElement& element : m_file.elements)
        {
            read(element.stream, "vertex element");
            read(element.offset, "vertex element");
            read(element.type, "vertex element");
            read(element.method, "vertex element");
            read(element.usage, "vertex element");
            read(element.usageIndex, "vertex element");
        }
        return true;
    }

    // Offset of every used part of a vertex, checked against the stride.
    bool vertexLayout()
    {
        // This is called from vertices() once the stride and vertex count are known. Position and
        // normal are taken by their place in the list, not by their usage.
        m_positionOffset = m_file.elements[0].offset;
        m_normalOffset = m_file.elements[1].offset;
        size_t uvSets = 0;
        bool haveBlendIndex = false;
        for (const VertexElement& element : m_file.elements)
        {
            // Texture-coordinate sets are counted in declaration order. Offsets past the eighth
            // set are dropped, but those sets are still counted so that the warning below can
            // fire.
            if (element.usage == UsageTexCoord)
            {
                if (uvSets < kMaxUvSets)
                    m_uvOffsets[uvSets] = element.offset;
                ++uvSets;
            }
            else if (element.usage == UsageBlendIndices && !haveBlendIndex)
            {
                // Only the first blend-index element is used; any later ones are ignored.
                haveBlendIndex = true;
                m_blendIndexOffset = element.offset;
            }
        }
        m_console << " numVertices: " << m_vertexCount << "\n";
        m_console << " numUvChans: " << uvSets << "\n";
        if (uvSets > kMaxUvSets)
            m_console << "WARNING! More than 8 UV channels found in mesh!\n";
        m_file.uvSetCount = std::min(uvSets, kMaxUvSets);

        const uint64_t stride = static_cast<uint64_t>(m_file.stride);
        // Each used part must end inside one vertex. Position and normal take 12 bytes each (three
        // floats), a UV set takes 8 (two floats), and the blend index takes 1. For example, stride
        // 32 with the position at 0, the normal at 12 and one UV set at 24 fits exactly, since 24
        // + 8 = 32; a UV offset of 28 would fail.
        bool fits = m_file.stride > 0 && m_positionOffset + 12 <= stride && m_normalOffset + 12 <= stride;
        for (size_t set = 0; set < m_file.uvSetCount; ++set)
            fits = fits && m_uvOffsets[set] + 8 <= stride;
        if (haveBlendIndex)
            fits = fits && m_blendIndexOffset + 1 <= stride;
        m_readBlendIndex = haveBlendIndex;
        return fits || fail("vertex stride " + std::to_string(m_file.stride) +
                            " does not hold the elements of the vertex declaration");
    }

    // Reads the primitive type, the stride and the vertex count, then vertexCount × stride bytes
    // of interleaved vertices.
    bool vertices()
    {
        if (!read(m_file.primitiveType, "primitive type"))
            return false;
        const char* name = primitiveTypeName(m_file.primitiveType);
        m_console << "   PrimitiveType: " << name << "\n";
        if (m_file.primitiveType != kTriangleList)
            m_console << "ERROR! unsupported primitve type[" << m_file.primitiveType << "]: " << name << "\n";

        if (!read(m_file.stride, "vertex stride") || !read(m_vertexCount, "vertex count") || !vertexLayout())
            return false;
        std::span<const uint8_t> data;
        // The product is formed in 64 bits, so a 32-bit count times the stride cannot wrap around.
        // The whole block is taken at once, and with the stride checks above, every memcpy below
        // stays inside it.
        if (!m_in.take(uint64_t(m_vertexCount) * static_cast<uint64_t>(m_file.stride), data))
            return fail("vertex count " + std::to_string(m_vertexCount) + " runs past the end of the file");
        m_file.vertices.resize(m_vertexCount);
        const size_t stride = static_cast<size_t>(m_file.stride);
        for (size_t v = 0; v < m_vertexCount; ++v)
        {
            const uint8_t* slot = data.data() + v * stride;
            MeshFileVertex& vertex = m_file.vertices[v];
            std::memcpy(vertex.position.data(), slot + m_positionOffset, sizeof(vertex.position));
            std::memcpy(vertex.normal.data(), slot + m_normalOffset, sizeof(vertex.normal));
            for (size_t set = 0; set < m_file.uvSetCount; ++set)
                std::memcpy(vertex.uv[set].data(), slot + m_uvOffsets[set], sizeof(vertex.uv[set]));
            // Only the first byte of the blend-index element is kept; without such an element
            // every vertex gets 0.
            vertex.blendIndex = m_readBlendIndex ? slot[m_blendIndexOffset] : 0;
        }
        return true;
    }

    bool indices()
    {
        uint32_t count = 0;
        if (!read(count, "index count"))
            return false;
        // This bounds the resize by the bytes left, at two bytes per 16-bit index; past this check
        // the reads in the loop cannot run short.
        if (m_in.remaining() < uint64_t(count) * sizeof(uint16_t))
            return fail("index count " + std::to_string(count) + " runs past the end of the file");
        m_file.indices.resize(count);
        for (uint16_t& index : m_file.indices)
            read(index, "index");
        // Skinned files have no word after the index list, so their step ends here.
        if (m_kind == MeshKind::Skinned)
            return true;
        if (!read(m_file.wordAfterIndices, "word after the indexes"))
            return false;
        m_console << "\n";
        return true;
    }

    // Reads the min and max bounds; files below version 10 carry two more floats and a word after
    // them, which are read and dropped. What follows the part count depends on the kind. Static
    // parts are one matrix each and are skipped, bundled files have nothing more here, and skinned
    // parts each hold a bone count followed by that many id-and-matrix pairs.
    bool lodBlock(MeshFileLod& lod)
    {
        if (!readFloats(lod.boundsMin, "lod bounds") || !readFloats(lod.boundsMax, "lod bounds"))
            return false;
        if (m_file.version < 10)
        {
            float more[2];
            uint32_t skipped = 0;
            if (!readFloats(more, "lod bounds") || !read(skipped, "lod block"))
                return false;
        }
        uint32_t parts = 0;
        if (!read(parts, "lod part count"))
            return false;
        if (m_kind == MeshKind::Static)
            return m_in.skip(uint64_t(parts) * kMatrixBytes) ||
                   fail("part count " + std::to_string(parts) + " runs past the end of the file");
        if (m_kind == MeshKind::Bundled)
            return true;
        for (uint32_t p = 0; p < parts; ++p)
        {
            uint32_t bones = 0;
            if (!read(bones, "bone count"))
                return false;
            m_console << "    part" << p << "_numBones: " << bones << " // @" << m_in.position() << "\n";
            // Each bone takes 68 bytes (a 4-byte id plus a 64-byte matrix), so 10 bones need 680
            // bytes left.
            if (m_in.remaining() < uint64_t(bones) * (sizeof(int32_t) + kMatrixBytes))
                return fail("bone count " + std::to_string(bones) + " runs past the end of the file");
            // emplace_back(bones) creates that many default bones, which are filled in place
            // below.
            std::vector<MeshFileBone>& part = lod.skinParts.emplace_back(bones);
            for (uint32_t b = 0; b < bones; ++b)
            {
                read(part[b].id, "bone id");
                readFloats(part[b].matrix, "bone matrix");
                m_console << "       " << b << "_bnIndex: " << part[b].id << "\n";
            }
        }
        return true;
    }

    bool lodBlocks()
    {
        // Every lod block takes at least 28 bytes.
        uint64_t lods = 0;
        for (uint32_t count : m_lodCounts)
        {
            lods += count;
            // The bound divides the bytes left rather than multiplying the count. It is tested
            // inside the loop, so a bad total is refused before any resize. With 100 bytes left,
            // at most 3 LODs are allowed in all, and a 64-bit sum of 32-bit counts cannot
            // overflow.
            if (lods > m_in.remaining() / 28)
                return fail("lod counts run past the end of the file");
        }
        // LOD records are created and read in geom-then-LOD order; materialBlocks walks the same
        // nesting later.
        m_file.geoms.resize(m_lodCounts.size());
        for (size_t g = 0; g < m_lodCounts.size(); ++g)
        {
            m_file.geoms[g].resize(m_lodCounts[g]);
            for (MeshFileLod& lod : m_file.geoms[g])
                if (!lodBlock(lod))
                    return false;
        }
        m_console << "\n";
        return true;
    }

    // Reads the alpha mode (absent in skinned files), the effect and technique names, the
    // textures, the base vertex, the first index, the index count and three more words. Static
    // files of version 11 or later end each material with 24 more bytes, which are skipped.
    bool material(MeshFileMaterial& material)
    {
        if (m_kind != MeshKind::Skinned && !read(material.alphaMode, "alpha mode"))
            return false;
        if (!readName(material.effect, "effect file name") || !readName(material.technique, "technique name"))
            return false;
        int32_t textures = 0;
        if (!read(textures, "texture count"))
            return false;
        // A negative count fails here; each texture needs at least its 4-byte length, which bounds
        // the resize.
        if (textures < 0 || m_in.remaining() < uint64_t(textures) * sizeof(int32_t))
            return fail("texture count " + std::to_string(textures) + " runs past the end of the file");
        material.textures.resize(static_cast<size_t>(textures));
        for (std::string& texture : material.textures)
            if (!readName(texture, "texture name"))
                return false;
        if (!read(material.baseVertex, "base vertex") || !read(material.firstIndex, "first index") ||
            !read(material.indexCount, "index count of a material"))
            return false;
        for (uint32_t& word : material.moreWords)
            if (!read(word, "material words"))
                return false;
        if (m_kind == MeshKind::Static && m_file.version >= 11)
            return m_in.skip(24) || fail("material bounds run past the end of the file");
        return true;
    }

    bool materialBlocks()
    {
        // Material lists follow all the LOD blocks, one count-prefixed list per LOD, in the same
        // order lodBlocks used.
        for (std::vector<MeshFileLod>& geom : m_file.geoms)
            for (MeshFileLod& lod : geom)
            {
                uint32_t count = 0;
                if (!read(count, "material count"))
                    return false;
                // Every material takes at least 36 bytes.
                if (m_in.remaining() < uint64_t(count) * 36)
                    return fail("material count " + std::to_string(count) + " runs past the end of the file");
                lod.materials.resize(count);
                for (MeshFileMaterial& entry : lod.materials)
                    if (!material(entry))
                        return false;
            }
        return true;
    }

    // The importer takes index count / 3 whole triangles of each material.
    bool checkTriangles()
    {
        // Counts materials from 1 across all geoms and LODs, so error messages number them in file
        // order.
        size_t m = 0;
        for (const std::vector<MeshFileLod>& geom : m_file.geoms)
            for (const MeshFileLod& lod : geom)
                for (const MeshFileMaterial& material : lod.materials)
                {
                    ++m;
                    // Indexes left over after the last whole triangle are ignored: an index count
                    // of 7 checks only 6 indexes.
                    const uint64_t used = uint64_t(material.indexCount) / 3 * 3;
                    // The sum is computed in 64 bits, so a first index near the uint32 maximum
                    // cannot wrap around and slip past the size test.
                    if (uint64_t(material.firstIndex) + used > m_file.indices.size())
                        return fail("material " + std::to_string(m) + ": its index range passes the index list");
                    for (uint64_t i = material.firstIndex; i < material.firstIndex + used; ++i)
                    {
                        // The signed base vertex is added to each 16-bit index. Index 5 with base
                        // −10 gives −5 and fails, as does any result at or past the vertex count.
                        const int64_t vertex = int64_t(m_file.indices[i]) + material.baseVertex;
                        if (vertex < 0 || vertex >= int64_t(m_file.vertices.size()))
                            return fail("material " + std::to_string(m) + ": index " + std::to_string(i) +
                                        " addresses vertex " + std::to_string(vertex) + " of " +
                                        std::to_string(m_file.vertices.size()));
                    }
                }
        return true;
    }

    ByteCursor m_in;
    MeshKind m_kind;
    std::ostream& m_console;
    // These refer to the caller's objects; after a failure, m_file keeps whatever was read up to
    // that point.
    MeshFileContents& m_file;
    std::string& m_error;
    // Filled by header() and consumed by lodBlocks().
    std::vector<uint32_t> m_lodCounts;
    // This count and the offsets below are set in vertices() and vertexLayout() and are used only
    // while copying vertices.
    uint32_t m_vertexCount = 0;
    uint64_t m_positionOffset = 0;
    uint64_t m_normalOffset = 0;
    std::array<uint64_t, kMaxUvSets> m_uvOffsets{};
    uint64_t m_blendIndexOffset = 0;
    bool m_readBlendIndex = false;
};

} // namespace

// The kind is checked before anything is read. The output is then reset, so nothing from an
// earlier read survives into this one, even if parsing fails.
bool readMeshFile(std::span<const uint8_t> bytes, MeshKind kind, std::ostream& console, MeshFileContents& file,
                  std::string& error)
{
    if (!importableMeshKind(kind))
    {
        error = "unsupported mesh kind";
        return false;
    }
    file = MeshFileContents();
    return MeshFileParser(bytes, kind, console, file, error).parse();
}
