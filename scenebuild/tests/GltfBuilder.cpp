/*
 * Accumulates a glTF 2.0 scene as a JSON tree in m_root plus one binary buffer in m_buffer. Each
 * add method appends an element to an array of m_root and returns its position there, which later
 * calls pass back to link materials, meshes, skins, nodes and animations. All vertex, index,
 * matrix and key data goes through addAccessor, which appends the bytes at a 4-byte-aligned offset
 * behind a new bufferView and accessor. document adds the asset and the single buffer entry, which
 * json writes as text and glb packs into a binary container.
 */
#include "scenebuild/tests/GltfBuilder.h"

#include <cstring>

namespace
{
constexpr int Float = 5126;
constexpr int UnsignedShort = 5123;

// Standard base64: each three bytes form a 24-bit n read as four 6-bit digits, and a short final
// group is padded with '='. The single byte 0x4D gives n = 0x4D0000, digits 19 and 16, so "TQ==".
std::string base64(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        const uint32_t n = (bytes[i] << 16) | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

// Little-endian, as the GLB headers need: 2 becomes 02 00 00 00.
void putU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
} // namespace

// Returns the new accessor's index; count is the number of elements of type, and bytes is their
// total size.
int GltfBuilder::addAccessor(const void* data, size_t bytes, size_t count, int componentType, const char* type,
                             int target)
{
    // Zero padding keeps each view on a 4-byte boundary: after 6 index bytes the next view starts
    // at 8.
    while (m_buffer.size() % 4)
        m_buffer.push_back(0);
    nlohmann::json view = {{"buffer", 0}, {"byteOffset", m_buffer.size()}, {"byteLength", bytes}};
    // Zero leaves target out; skins and animations pass none.
    if (target)
        view["target"] = target;
    m_buffer.insert(m_buffer.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
    m_root["bufferViews"].push_back(view);
    nlohmann::json accessor = {{"bufferView", m_root["bufferViews"].size() - 1},
                               {"componentType", componentType},
                               {"count", count},
                               {"type", type}};
    // This also catches normals and translation keys, whose bounds addAnimation erases again; with
    // count 0 no bounds are written.
    if (std::string(type) == "VEC3" && componentType == Float && count > 0)
    {
        // Positions need their bounds.
        std::array<float, 3> low, high;
        // Seeding both bounds from the first triple avoids needing infinities; the data is read as
        // packed 12-byte triples.
        std::memcpy(low.data(), data, 12);
        high = low;
        for (size_t i = 0; i < count; ++i)
        {
            std::array<float, 3> v;
            std::memcpy(v.data(), static_cast<const uint8_t*>(data) + 12 * i, 12);
            for (int c = 0; c < 3; ++c)
            {
                low[c] = std::min(low[c], v[c]);
                high[c] = std::max(high[c], v[c]);
            }
        }
        accessor["min"] = low;
        accessor["max"] = high;
    }
    m_root["accessors"].push_back(accessor);
    return static_cast<int>(m_root["accessors"].size() - 1);
}

// A texture URI adds an image and a texture sourcing it, linked as the base color; each call adds
// its own pair, even for a URI already used.
int GltfBuilder::addMaterial(const std::string& name, const std::string& baseColorTexture)
{
    nlohmann::json material = {{"name", name}};
    if (!baseColorTexture.empty())
    {
        m_root["images"].push_back({{"uri", baseColorTexture}});
        m_root["textures"].push_back({{"source", m_root["images"].size() - 1}});
        material["pbrMetallicRoughness"] = {{"baseColorTexture", {{"index", m_root["textures"].size() - 1}}}};
    }
    m_root["materials"].push_back(material);
    return static_cast<int>(m_root["materials"].size() - 1);
}

// Byte sizes are element counts times 12 for three floats, 8 for two floats, 16 for four floats, 8
// for four uint16 joints and 2 per index.
int GltfBuilder::addMesh(const std::vector<GltfPrimitive>& primitives)
{
    nlohmann::json mesh = {{"primitives", nlohmann::json::array()}};
    for (const GltfPrimitive& p : primitives)
    {
        nlohmann::json attributes;
        // Positions and indices are written even when empty, the other attributes only when
        // non-empty; their counts are not checked against the positions.
        attributes["POSITION"] = addAccessor(p.positions.data(), p.positions.size() * 12, p.positions.size(), Float, "VEC3", 34962);
        if (!p.normals.empty())
            attributes["NORMAL"] = addAccessor(p.normals.data(), p.normals.size() * 12, p.normals.size(), Float, "VEC3", 34962);
        if (!p.uvs.empty())
            attributes["TEXCOORD_0"] = addAccessor(p.uvs.data(), p.uvs.size() * 8, p.uvs.size(), Float, "VEC2", 34962);
        if (!p.uvs2.empty())
            attributes["TEXCOORD_1"] = addAccessor(p.uvs2.data(), p.uvs2.size() * 8, p.uvs2.size(), Float, "VEC2", 34962);
        if (!p.colors.empty())
            attributes["COLOR_0"] = addAccessor(p.colors.data(), p.colors.size() * 16, p.colors.size(), Float, "VEC4", 34962);
        if (!p.joints.empty())
            attributes["JOINTS_0"] = addAccessor(p.joints.data(), p.joints.size() * 8, p.joints.size(), UnsignedShort, "VEC4", 34962);
        if (!p.weights.empty())
            attributes["WEIGHTS_0"] = addAccessor(p.weights.data(), p.weights.size() * 16, p.weights.size(), Float, "VEC4", 34962);
        nlohmann::json primitive = {{"attributes", attributes},
                                    {"indices", addAccessor(p.indices.data(), p.indices.size() * 2, p.indices.size(),
                                                            UnsignedShort, "SCALAR", 34963)}};
        if (p.material >= 0)
            primitive["material"] = p.material;
        mesh["primitives"].push_back(primitive);
    }
    m_root["meshes"].push_back(mesh);
    return static_cast<int>(m_root["meshes"].size() - 1);
}

// Translation and rotation are always written; children, mesh and skin only when given, and scale
// only through setScale.
int GltfBuilder::addNode(const std::string& name, const std::vector<int>& children, int mesh, int skin,
                         std::array<float, 3> translation, std::array<float, 4> rotation)
{
    nlohmann::json node = {{"name", name}, {"translation", translation}, {"rotation", rotation}};
    if (!children.empty())
        node["children"] = children;
    if (mesh >= 0)
        node["mesh"] = mesh;
    if (skin >= 0)
        node["skin"] = skin;
    m_root["nodes"].push_back(node);
    return static_cast<int>(m_root["nodes"].size() - 1);
}

// One column-major matrix per joint, identity apart from the translation in elements 12 to 14: t =
// (0, -1, 0) gives 1 0 0 0 0 1 0 0 0 0 1 0 0 -1 0 1. No translations leave inverseBindMatrices
// out.
int GltfBuilder::addSkin(const std::vector<int>& joints,
                         const std::vector<std::array<float, 3>>& inverseBindTranslations)
{
    nlohmann::json skin = {{"joints", joints}};
    std::vector<float> matrices;
    for (const auto& t : inverseBindTranslations)
        matrices.insert(matrices.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t[0], t[1], t[2], 1});
    if (!matrices.empty())
        skin["inverseBindMatrices"] = addAccessor(matrices.data(), matrices.size() * 4, inverseBindTranslations.size(), Float, "MAT4");
    m_root["skins"].push_back(skin);
    return static_cast<int>(m_root["skins"].size() - 1);
}

void GltfBuilder::setScale(int node, std::array<float, 3> scale)
{
    m_root["nodes"][node]["scale"] = scale;
}

// 64 bytes per matrix; unlike addSkin, the accessor is written even for an empty list.
int GltfBuilder::addSkinMatrices(const std::vector<int>& joints,
                                 const std::vector<std::array<float, 16>>& inverseBindMatrices)
{
    nlohmann::json skin = {{"joints", joints}};
    skin["inverseBindMatrices"] = addAccessor(inverseBindMatrices.data(), inverseBindMatrices.size() * 64,
                                              inverseBindMatrices.size(), Float, "MAT4");
    m_root["skins"].push_back(skin);
    return static_cast<int>(m_root["skins"].size() - 1);
}

// One sampler and one channel per entry, in order, so channel i uses sampler i.
void GltfBuilder::addAnimation(const std::string& name, const std::vector<Channel>& channels)
{
    nlohmann::json samplers = nlohmann::json::array();
    nlohmann::json targets = nlohmann::json::array();
    for (const Channel& channel : channels)
    {
        // Input bounds come from the first and last time, so times must be non-empty and
        // ascending.
        const int input = addAccessor(channel.times.data(), channel.times.size() * 4, channel.times.size(), Float, "SCALAR");
        m_root["accessors"][input]["min"] = nlohmann::json::array({channel.times.front()});
        m_root["accessors"][input]["max"] = nlohmann::json::array({channel.times.back()});
        const bool rotation = channel.path == "rotation";
        // The count is the key count, so values needs four floats per key for rotation and three
        // otherwise: a translation keyed at 0.25 and 1.25 needs six values, 24 bytes.
        const int output = addAccessor(channel.values.data(), channel.values.size() * 4, channel.times.size(), Float,
                                       rotation ? "VEC4" : "VEC3");
        m_root["accessors"][output].erase("min");
        m_root["accessors"][output].erase("max");
        samplers.push_back({{"input", input}, {"output", output}, {"interpolation", "LINEAR"}});
        targets.push_back({{"sampler", samplers.size() - 1}, {"target", {{"node", channel.node}, {"path", channel.path}}}});
    }
    m_root["animations"].push_back({{"name", name}, {"samplers", samplers}, {"channels", targets}});
}

// A single rotation channel, hence sampler 0; the output count comes from rotations.
void GltfBuilder::addRotationAnimation(const std::string& name, int node, const std::vector<float>& times,
                                       const std::vector<std::array<float, 4>>& rotations)
{
    const int input = addAccessor(times.data(), times.size() * 4, times.size(), Float, "SCALAR");
    m_root["accessors"][input]["min"] = nlohmann::json::array({times.front()});
    m_root["accessors"][input]["max"] = nlohmann::json::array({times.back()});
    const int output = addAccessor(rotations.data(), rotations.size() * 16, rotations.size(), Float, "VEC4");
    const nlohmann::json sampler = {{"input", input}, {"output", output}, {"interpolation", "LINEAR"}};
    const nlohmann::json channel = {{"sampler", 0}, {"target", {{"node", node}, {"path", "rotation"}}}};
    m_root["animations"].push_back({{"name", name},
                                    {"samplers", nlohmann::json::array({sampler})},
                                    {"channels", nlohmann::json::array({channel})}});
}

// Replaces any earlier scenes with one default scene of these root nodes.
void GltfBuilder::setSceneNodes(const std::vector<int>& nodes)
{
    m_root["scenes"] = nlohmann::json::array({nlohmann::json{{"nodes", nodes}}});
    m_root["scene"] = 0;
}

// Copies m_root so repeated outputs do not accumulate. byteLength is the unpadded size; GLB leaves
// uri out because the BIN chunk carries the data, and an empty bufferUri embeds it as a base64
// data URI.
nlohmann::json GltfBuilder::document(const std::string& bufferUri, bool glb) const
{
    nlohmann::json doc = m_root;
    doc["asset"] = {{"version", "2.0"}};
    nlohmann::json buffer = {{"byteLength", m_buffer.size()}};
    if (!glb)
        buffer["uri"] = bufferUri.empty() ? "data:application/octet-stream;base64," + base64(m_buffer) : bufferUri;
    doc["buffers"] = nlohmann::json::array({buffer});
    return doc;
}

std::string GltfBuilder::json(const std::string& bufferUri) const
{
    return document(bufferUri, false).dump(1);
}

// A header of magic, version and total length, then JSON padded with spaces and BIN padded with
// zeros, each after an 8-byte length and type. JSON of 301 bytes pads to 304 and 18 buffer bytes
// to 20, for 12 + 8 + 304 + 8 + 20 = 352.
std::vector<uint8_t> GltfBuilder::glb() const
{
    std::string text = document("", true).dump();
    while (text.size() % 4)
        text += ' ';
    std::vector<uint8_t> bin = m_buffer;
    while (bin.size() % 4)
        bin.push_back(0);
    std::vector<uint8_t> out;
    putU32(out, 0x46546C67); // "glTF"
    putU32(out, 2);
    putU32(out, static_cast<uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
    putU32(out, static_cast<uint32_t>(text.size()));
    putU32(out, 0x4E4F534A); // "JSON"
    out.insert(out.end(), text.begin(), text.end());
    putU32(out, static_cast<uint32_t>(bin.size()));
    putU32(out, 0x004E4942); // "BIN"
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
}
