#include "scenebuild/GltfPrecheck.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>

namespace
{
uint32_t readU32(std::span<const char> bytes, size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// The JSON chunk of a .glb, or the whole text; empty when the .glb header does not fit.
std::span<const char> jsonText(std::span<const char> bytes)
{
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "glTF", 4) != 0)
        return bytes;
    if (bytes.size() < 20)
        return {};
    const uint64_t length = readU32(bytes, 12);
    if (length > bytes.size() - 20)
        return {};
    return bytes.subspan(20, static_cast<size_t>(length));
}
} // namespace

bool precheckGltf(std::span<const char> bytes, std::string& error)
{
    const std::span<const char> text = jsonText(bytes);
    const nlohmann::json document = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!document.is_object() || !document.contains("skins") || !document["skins"].is_array())
        return true;
    for (size_t i = 0; i < document["skins"].size(); ++i)
    {
        const nlohmann::json& skin = document["skins"][i];
        if (skin.is_object() && !skin.contains("inverseBindMatrices"))
        {
            error = "skin " + std::to_string(i) + " has no inverseBindMatrices, which the importer cannot read";
            return false;
        }
    }
    return true;
}
