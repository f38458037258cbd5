/*
 * Reads a collision mesh file back into CollisionFileContents and checks every count and index
 * against the bytes that remain. parse reads the header and walks slots and geoms; record reads a
 * geom's meshes; mesh reads faces, vertices, materials and bounds, then optionally the tree and
 * adjacency. Every failure stores one message, prefixed by the current slot and geom, in the
 * caller's error string and returns false up the chain.
 */
#include "export/collision/CollisionMeshFile.h"

#include "foundation/InStream.h"

namespace
{

class CollisionFileParser
{
public:
    // m_buffer is declared before m_in, so it is built first and m_in gets a live buffer.
    CollisionFileParser(std::span<const uint8_t> bytes, std::string& error) : m_buffer(bytes), m_in(&m_buffer), m_error(error) {}

    bool parse(CollisionFileContents& out)
    {
        uint32_t zero = 0;
        uint32_t version = 0;
        uint32_t slots = 0;
        if (!read(zero, "header") || !read(version, "header") || !read(slots, "slot count"))
            return false;
        if (version != kCollisionFileVersion)
            return fail("version " + std::to_string(version) + " (expected " + std::to_string(kCollisionFileVersion) + ")");
        // Each slot takes at least its geom count.
        if (!fits(slots, 4, "slot count"))
            return false;
        // Resizing happens only after fits has bounded the count by the remaining bytes, so a huge
        // count fails before any large allocation.
        out.records.resize(slots);
        for (uint32_t s = 0; s < slots; ++s)
        {
            uint32_t geoms = 0;
            if (!read(geoms, "geom count") || !fits(geoms, 4, "geom count"))
                return false;
            out.records[s].resize(geoms);
            for (uint32_t g = 0; g < geoms; ++g)
            {
                m_where = "slot " + std::to_string(s) + ", geom " + std::to_string(g) + ": ";
                if (!record(out.records[s][g]))
                    return false;
            }
        }
        // Any byte left after the last record is an error, so the file must be consumed exactly.
        return m_in.remaining() == 0 || fail(std::to_string(m_in.remaining()) + " bytes follow the last record");
    }

private:
    template <typename T>
    bool read(T& value, const char* field)
    {
        return m_in.readValue(value) || fail(std::string(field) + ": the file ends first");
    }

    bool fail(const std::string& text)
    {
        m_error = m_where + text;
        return false;
    }

    // count items of at least itemSize bytes each fit what is left.
    bool fits(uint64_t count, uint64_t itemSize, const char* field)
    {
        // Computed in 64 bits, so a u32 count times a small item size cannot overflow. Example:
        // 0x40000000 slots times 4 is 4 GiB, which exceeds any remaining size and fails.
        return count * itemSize <= m_in.remaining() ||
               fail(std::string(field) + " " + std::to_string(count) + " runs past the end of the file");
    }

    template <typename T>
    bool readArray(std::vector<T>& values, uint64_t count, const char* field)
    {
        if (!fits(count, sizeof(T), field))
            return false;
        values.resize(count);
        // A zero-length read counts as success even if the stream reports no item read.
        return m_in.read(values.data(), count * sizeof(T)) == 1 || count == 0;
    }

    bool readVector(Vector3& v, const char* field) { return read(v.x, field) && read(v.y, field) && read(v.z, field); }

    bool record(std::vector<CollisionFileMesh>& meshes)
    {
        int32_t count = 0;
        // A mesh takes at least 41 bytes: number, two counts, the box and the tree flag.
        if (!read(count, "mesh count"))
            return false;
        if (count < 0)
            return fail("mesh count " + std::to_string(count));
        if (!fits(uint64_t(count), 41, "mesh count"))
            return false;
        meshes.resize(static_cast<size_t>(count));
        for (CollisionFileMesh& m : meshes)
            if (!mesh(m))
                return false;
        return true;
    }

    bool mesh(CollisionFileMesh& m)
    {
        uint32_t faces = 0;
        uint32_t vertices = 0;
        if (!read(m.number, "mesh number") || !read(faces, "face count") || !readArray(m.faces, faces, "face count") ||
            !read(vertices, "vertex count") || !readArray(m.vertices, vertices, "vertex count") ||
            !readArray(m.vertexMaterials, vertices, "vertex materials") || !readVector(m.boxMin, "box") ||
            !readVector(m.boxMax, "box"))
            return false;
        // Corner indexes are checked against this mesh's vertex count, so every face names a
        // vertex that was read.
        for (size_t f = 0; f < m.faces.size(); ++f)
            for (unsigned i = 0; i < 3; ++i)
                if (m.faces[f].corner(i) >= vertices)
                    return fail("face " + std::to_string(f) + " names vertex " + std::to_string(m.faces[f].corner(i)) +
                                " of " + std::to_string(vertices));
        char flag = 0;
        if (!read(flag, "tree flag"))
            return false;
        // '0' ends the mesh with hasTree still false and no tree or adjacency read.
        if (flag == '0')
            return true;
        if (flag != '1')
            return fail("tree flag " + std::to_string(int(flag)) + " (expected '0' or '1')");
        m.hasTree = true;
        return tree(m.tree, faces) && adjacency(m.adjacency, faces);
    }

    bool tree(CollisionTree& tree, uint32_t faceCount)
    {
        uint32_t nodes = 0;
        uint32_t indexes = 0;
        std::vector<uint16_t> stored;
        if (!readVector(tree.boxMin, "tree box") || !readVector(tree.boxMax, "tree box") ||
            !read(nodes, "tree node count") || !readArray(tree.nodes, nodes, "tree node count") ||
            !read(indexes, "face index count") || !readArray(stored, indexes, "face index count"))
            return false;
        tree.faceIndexes.assign(stored.begin(), stored.end());
        for (size_t i = 0; i < stored.size(); ++i)
            if (stored[i] >= faceCount)
                return fail("face index " + std::to_string(i) + " names face " + std::to_string(stored[i]) + " of " +
                            std::to_string(faceCount));
        // A leaf child is a start into faceIndexes whose leafCount entries must end within the
        // list. An inner child must be a later node inside the node list, which rules out cycles;
        // node 2 naming child 2, for example, fails.
        for (size_t n = 0; n < tree.nodes.size(); ++n)
        {
            const CollisionTreeNode& node = tree.nodes[n];
            for (unsigned side = 0; side < 2; ++side)
            {
                const uint64_t child = node.children[side];
                const bool ok = node.isLeaf(side) ? child + node.leafCount(side) <= indexes
                                                  : child > n && child < nodes;
                if (!ok)
                    return fail("tree node " + std::to_string(n) + ": child " + std::to_string(side) + " (" +
                                std::to_string(child) + ") lies outside the tree");
            }
        }
        return true;
    }

    bool adjacency(std::vector<int32_t>& table, uint32_t faceCount)
    {
        uint32_t count = 0;
        if (!read(count, "adjacency count"))
            return false;
        // The widening to 64 bits keeps faceCount * 3 from wrapping, and the table must hold
        // exactly three entries per face.
        if (count != uint64_t(faceCount) * 3)
            return fail("adjacency count " + std::to_string(count) + " for " + std::to_string(faceCount) + " faces");
        return readArray(table, count, "adjacency count");
    }

    MemoryInBuffer m_buffer;
    InStream m_in;
    std::string& m_error;
    std::string m_where;
};

} // namespace

bool readCollisionFile(std::span<const uint8_t> bytes, CollisionFileContents& out, std::string& error)
{
    // out is reset first, so no earlier contents mix in; on failure it holds whatever was parsed
    // before the error.
    out = CollisionFileContents();
    return CollisionFileParser(bytes, error).parse(out);
}
