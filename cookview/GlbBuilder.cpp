/*
 * Builds GLB files. GlbBuilder keeps the JSON document and one growing binary buffer. Each add
 * call copies its values into the buffer as a 4-byte-aligned buffer view, describes them with an
 * accessor and returns the accessor's index, which callers put into meshes, skins or samplers.
 * encode then wraps the document and the buffer in the GLB container. toGltfMatrix converts the
 * scene files' row-vector matrices for glTF.
 */
#include "cookview/GlbBuilder.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{

// glTF's componentType codes for accessors and its target codes for buffer views.
constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;
constexpr int kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;

// Little-endian, as GLB stores its words: 2 becomes the bytes 02 00 00 00.
void appendWord(std::vector<uint8_t>& bytes, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

} // namespace

std::array<float, 16> toGltfMatrix(const std::array<float, 16>& rowMajor)
{
    // Column-major element (r, c) sits at c * 4 + r, where the row-major matrix keeps
    // element (c, r): the same index. The mirror flips the sign where exactly one of r
    // and c is the z axis.
    std::array<float, 16> result = rowMajor;
    // Index 2 (row 0, column 2) and index 14 (row 3, column 2, the z translation) are negated;
    // index 10 lies on z both ways and keeps its sign.
    for (int i = 0; i < 16; ++i)
        if ((i % 4 == 2) != (i / 4 == 2))
            result[i] = -result[i];
    return result;
}

GlbBuilder::GlbBuilder()
{
    m_document["asset"] = {{"version", "2.0"}, {"generator", "cookview"}};
}

int GlbBuilder::append(const char* array, nlohmann::json item)
{
    // operator[] creates a missing member as null, which is then replaced by an empty array.
    nlohmann::json& list = m_document[array];
    if (!list.is_array())
        list = nlohmann::json::array();
    list.push_back(std::move(item));
    return static_cast<int>(list.size()) - 1;
}

int GlbBuilder::addView(const void* data, size_t bytes, int target)
{
    // Pads to 4 bytes so every view, and the floats and indexes in it, start aligned: a 6-byte
    // buffer gets 2 zero bytes and the next view starts at 8.
    while (m_binary.size() % 4 != 0)
        m_binary.push_back(0);
    const size_t offset = m_binary.size();
    m_binary.resize(offset + bytes);
    // memcpy is skipped for zero bytes, where an empty span's data may be null.
    if (bytes > 0)
        std::memcpy(m_binary.data() + offset, data, bytes);
    nlohmann::json view = {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}};
    // A target of 0 means the view gets no target member, as for matrices, animation scalars and
    // images.
    if (target != 0)
        view["target"] = target;
    return append("bufferViews", std::move(view));
}

int GlbBuilder::addAccessor(int view, int componentType, size_t count, const char* type)
{
    return append("accessors", {{"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}});
}

int GlbBuilder::addPositions(std::span<const Vector3> values)
{
    const int accessor = addVectors(values);
    // low starts at the largest float and high at its negation, so the first value replaces both.
    Vector3 low(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    Vector3 high = -low;
    for (const Vector3& v : values)
        for (unsigned axis = 0; axis < 3; ++axis)
        {
            low[axis] = std::min(low[axis], v[axis]);
            high[axis] = std::max(high[axis], v[axis]);
        }
    // An empty accessor gets no min and max, since the loop left them at their starting extremes.
    if (!values.empty())
    {
        m_document["accessors"][accessor]["min"] = {low.x, low.y, low.z};
        m_document["accessors"][accessor]["max"] = {high.x, high.y, high.z};
    }
    return accessor;
}

int GlbBuilder::addVectors(std::span<const Vector3> values)
{
    return addAccessor(addView(values.data(), values.size_bytes(), kArrayBuffer), kFloat, values.size(), "VEC3");
}

int GlbBuilder::addUvs(std::span<const Vector2> values)
{
    // The copy reads Vector2 as two packed floats, and this check holds it to that size.
    static_assert(sizeof(Vector2) == 8);
    return addAccessor(addView(values.data(), values.size_bytes(), kArrayBuffer), kFloat, values.size(), "VEC2");
}

int GlbBuilder::addVec4(std::span<const std::array<float, 4>> values)
{
    return addAccessor(addView(values.data(), values.size_bytes(), kArrayBuffer), kFloat, values.size(), "VEC4");
}

int GlbBuilder::addJoints(std::span<const std::array<uint16_t, 4>> values)
{
    return addAccessor(addView(values.data(), values.size_bytes(), kArrayBuffer), kUnsignedShort, values.size(), "VEC4");
}

int GlbBuilder::addMatrices(std::span<const std::array<float, 16>> values)
{
    return addAccessor(addView(values.data(), values.size_bytes(), 0), kFloat, values.size(), "MAT4");
}

int GlbBuilder::addScalars(std::span<const float> values, bool withBounds)
{
    const int accessor = addAccessor(addView(values.data(), values.size_bytes(), 0), kFloat, values.size(), "SCALAR");
    // Bounds are optional here; buildAnimationGltf asks for them on its time accessor.
    if (withBounds && !values.empty())
    {
        m_document["accessors"][accessor]["min"] = {*std::min_element(values.begin(), values.end())};
        m_document["accessors"][accessor]["max"] = {*std::max_element(values.begin(), values.end())};
    }
    return accessor;
}

int GlbBuilder::addIndices(std::span<const uint32_t> values)
{
    return addAccessor(addView(values.data(), values.size_bytes(), kElementArrayBuffer), kUnsignedInt, values.size(),
                       "SCALAR");
}

int GlbBuilder::addPngImage(const std::string& name, std::span<const uint8_t> png)
{
    const int view = addView(png.data(), png.size(), 0);
    return append("images", {{"name", name}, {"bufferView", view}, {"mimeType", "image/png"}});
}

bool GlbBuilder::encode(std::vector<uint8_t>& bytes, std::string& error) const
{
    // Works on copies so encode stays const and the builder can still take more adds afterwards.
    nlohmann::json document = m_document;
    std::vector<uint8_t> binary = m_binary;
    while (binary.size() % 4 != 0)
        binary.push_back(0);
    // A buffers entry is written only when there is binary data; with none, the file has only the
    // JSON chunk.
    if (!binary.empty())
        document["buffers"] = nlohmann::json::array({{{"byteLength", binary.size()}}});
    // Names come from files as they are; bytes that are not UTF-8 become U+FFFD.
    std::string text = document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Spaces pad the JSON chunk to a multiple of 4 bytes without making the JSON invalid.
    while (text.size() % 4 != 0)
        text.push_back(' ');
    // The 12-byte header and the 8-byte JSON chunk header come first, then the text and, when
    // present, the binary chunk's 8-byte header and its data: 100 bytes of JSON and 40 of binary
    // give 168.
    const uint64_t total = 12 + 8 + uint64_t(text.size()) + (binary.empty() ? 0 : 8 + uint64_t(binary.size()));
    if (total > UINT32_MAX)
    {
        error = "the glTF binary would take " + std::to_string(total) + " bytes, more than its 32-bit length holds";
        return false;
    }
    bytes.clear();
    appendWord(bytes, 0x46546C67);  // "glTF"
    appendWord(bytes, 2);
    appendWord(bytes, static_cast<uint32_t>(total));
    appendWord(bytes, static_cast<uint32_t>(text.size()));
    appendWord(bytes, 0x4E4F534A);  // "JSON"
    bytes.insert(bytes.end(), text.begin(), text.end());
    if (!binary.empty())
    {
        appendWord(bytes, static_cast<uint32_t>(binary.size()));
        appendWord(bytes, 0x004E4942);  // "BIN\0"
        bytes.insert(bytes.end(), binary.begin(), binary.end());
    }
    return true;
}
