/*
 * Inspects a glTF JSON text or .glb binary before the importer sees it. splitContainer checks the
 * .glb header and chunk lengths and yields the JSON span and the BIN chunk's length. The parsed
 * document is then checked in turn by checkNodes, which walks the node child graph for depth,
 * cycles and expansion, and by checkUris, which confines file URIs and compares buffer byteLength
 * with what each source holds. Last, every skin must name inverseBindMatrices.
 */
#include "scenebuild/GltfPrecheck.h"

#include "scenebuild/ImportLimits.h"
#include "scenebuild/NodeGraphWalk.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace
{
uint32_t readU32(std::span<const char> bytes, size_t offset)
{
    uint32_t value = 0;
    // Callers make sure offset + 4 lies within bytes; memcpy reads at any alignment.
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

struct Container
{
    std::span<const char> json;
    uint64_t binLength = 0; // the BIN chunk's length, 0 without one
};

// The chunks of a .glb (or the whole text as JSON); false with a message when a length
// claims more than the file holds.
bool splitContainer(std::span<const char> bytes, Container& out, std::string& error)
{
    // Data without the "glTF" magic is treated as JSON text.
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "glTF", 4) != 0)
    {
        out.json = bytes;
        return true;
    }
    // Twenty bytes hold the 12-byte header and one 8-byte chunk header.
    if (bytes.size() < 20)
    {
        error = "the .glb header is cut short";
        return false;
    }
    // The header's total length at offset 8 may not exceed the data.
    if (readU32(bytes, 8) > bytes.size())
    {
        error = "the .glb header claims " + std::to_string(readU32(bytes, 8)) + " bytes, the file holds " +
                std::to_string(bytes.size());
        return false;
    }
    size_t at = 12;
    for (int chunk = 0; at + 8 <= bytes.size(); ++chunk)
    {
        const uint64_t length = readU32(bytes, at);
        // Each chunk length is measured against what follows its 8-byte header: a 100-byte file
        // with a chunk at 12 leaves 80.
        if (length > bytes.size() - at - 8)
        {
            error = ".glb chunk " + std::to_string(chunk) + " claims " + std::to_string(length) + " bytes, " +
                    std::to_string(bytes.size() - at - 8) + " are left in the file";
            return false;
        }
        const uint32_t type = readU32(bytes, at + 4);
        // The first chunk is taken as JSON whatever its type. For later chunks of BIN type, the
        // last one's length is kept.
        if (chunk == 0)
            out.json = bytes.subspan(at + 8, static_cast<size_t>(length));
        else if (type == 0x004E4942) // "BIN"
            out.binLength = length;
        at += 8 + static_cast<size_t>(length);
    }
    return true;
}

// Children of every node in one walk that meets each node once.
bool checkNodes(const nlohmann::json& nodes, std::string& error)
{
    const size_t count = nodes.size();
    std::vector<std::vector<size_t>> children(count);
    for (size_t n = 0; n < count; ++n)
    {
        // Nodes that are not objects or lack a children array get no edges. Children that are not
        // unsigned numbers below the node count are dropped.
        if (!nodes[n].is_object() || !nodes[n].contains("children") || !nodes[n]["children"].is_array())
            continue;
        for (const nlohmann::json& child : nodes[n]["children"])
        {
            if (child.is_number_unsigned() && child.get<uint64_t>() < count)
                children[n].push_back(child.get<size_t>());
        }
    }
    NodeGraphShape shape;
    size_t cycleAt = SIZE_MAX;
    const bool walked = walkNodeGraph(children, shape, cycleAt, [&](size_t start) {
        if (shape.depth[start] > MaxNodeDepth)
        {
            error = "nodes nest more than " + std::to_string(MaxNodeDepth) + " deep below node " + std::to_string(start);
            return false;
        }
        // Expansion is checked per node, since any node may be instanced through several parents.
        if (shape.expanded[start] > MaxExpandedNodes)
        {
            error = "nodes listed as children of several parents grow past " + std::to_string(MaxExpandedNodes) + " nodes";
            return false;
        }
        return true;
    });
    if (cycleAt != SIZE_MAX)
        error = "node " + std::to_string(cycleAt) + " is its own ancestor (the node children form a cycle)";
    return walked;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The file a relative URI names below folder, or false with the reason it is refused.
bool fileOfUri(const std::string& uri, const std::filesystem::path& folder, std::filesystem::path& file,
               std::string& reason)
{
    std::string decoded;
    for (size_t i = 0; i < uri.size(); ++i)
    {
        // Percent escapes are decoded first, so "%2e%2e" is checked as "..". A '%' without two hex
        // digits after it stays as it is.
        if (uri[i] == '%' && i + 2 < uri.size() && hexDigit(uri[i + 1]) >= 0 && hexDigit(uri[i + 2]) >= 0)
        {
            decoded += static_cast<char>(hexDigit(uri[i + 1]) * 16 + hexDigit(uri[i + 2]));
            i += 2;
        }
        else
            decoded += uri[i];
    }
    // A colon before the first slash, or anywhere when there is no slash, marks a scheme or drive
    // such as "http:" or "c:", which is refused.
    const size_t colon = decoded.find(':');
    if (decoded.empty() || decoded[0] == '/' || decoded[0] == '\\' ||
        (colon != std::string::npos && colon < decoded.find('/')) || decoded.find('\0') != std::string::npos)
    {
        reason = "is not a path relative to the input's folder";
        return false;
    }
    // Backslashes become separators, so a path using them is resolved like one using slashes.
    std::replace(decoded.begin(), decoded.end(), '\\', '/');
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::weakly_canonical(folder, ec);
    file = std::filesystem::weakly_canonical(folder / decoded, ec);
    // The resolved file must begin with every component of the resolved folder.
    const auto [baseEnd, fileAt] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
    if (ec || baseEnd != base.end())
    {
        reason = "leaves the input's folder";
        return false;
    }
    return true;
}

// Buffers and images: data URIs, or files inside the input's folder that hold what the
// buffer claims.
bool checkUris(const nlohmann::json& document, const std::string& path, uint64_t binLength, std::string& error)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path().empty()
                                             ? std::filesystem::path(".")
                                             : std::filesystem::path(path).parent_path();
    for (const char* list : {"buffers", "images"})
    {
        if (!document.contains(list) || !document[list].is_array())
            continue;
        const bool buffers = std::strcmp(list, "buffers") == 0;
        for (size_t i = 0; i < document[list].size(); ++i)
        {
            const nlohmann::json& entry = document[list][i];
            if (!entry.is_object())
                continue;
            const std::string what = std::string(buffers ? "buffer " : "image ") + std::to_string(i);
            // Only buffers carry a claimed size; for images it stays 0.
            const uint64_t claimed = buffers && entry.contains("byteLength") && entry["byteLength"].is_number_unsigned()
                                         ? entry["byteLength"].get<uint64_t>()
                                         : 0;
            if (!entry.contains("uri") || !entry["uri"].is_string())
            {
                // A buffer without a URI reads from the .glb BIN chunk. For plain JSON binLength
                // is 0, so any positive claim fails. Images without a URI are skipped.
                if (buffers && claimed > binLength)
                {
                    error = what + " claims " + std::to_string(claimed) + " bytes, the .glb holds " + std::to_string(binLength);
                    return false;
                }
                continue;
            }
            const std::string uri = entry["uri"].get<std::string>();
            if (uri.rfind("data:", 0) == 0)
            {
                const size_t comma = uri.find(',');
                // Base64 gives at most three bytes per four characters: 8 characters after the
                // comma give 6. Padding is not subtracted.
                const uint64_t held = comma == std::string::npos ? 0 : (uri.size() - comma - 1) / 4 * 3;
                if (claimed > held)
                {
                    error = what + " claims " + std::to_string(claimed) + " bytes, its data URI holds " + std::to_string(held);
                    return false;
                }
                continue;
            }
            std::filesystem::path file;
            std::string reason;
            if (!fileOfUri(uri, folder, file, reason))
            {
                error = what + " URI \"" + uri + "\" " + reason;
                return false;
            }
            std::error_code ec;
            const uint64_t size = std::filesystem::file_size(file, ec);
            // When the file size cannot be read, the size comparison is skipped.
            if (buffers && !ec && claimed > size)
            {
                error = what + " claims " + std::to_string(claimed) + " bytes, \"" + uri + "\" holds " + std::to_string(size);
                return false;
            }
        }
    }
    return true;
}
} // namespace

bool precheckGltf(std::span<const char> bytes, const std::string& path, std::string& error)
{
    Container container;
    if (!splitContainer(bytes, container, error))
        return false;
    // Parsing with exceptions off yields a discarded value on bad JSON, which is not an object, so
    // such input passes.
    const nlohmann::json document = nlohmann::json::parse(container.json.begin(), container.json.end(), nullptr, false);
    if (!document.is_object())
        return true;
    if (document.contains("nodes") && document["nodes"].is_array() && !checkNodes(document["nodes"], error))
        return false;
    if (!checkUris(document, path, container.binLength, error))
        return false;
    if (!document.contains("skins") || !document["skins"].is_array())
        return true;
    for (size_t i = 0; i < document["skins"].size(); ++i)
    {
        const nlohmann::json& skin = document["skins"][i];
        // A skin that is not an object is not checked.
        if (skin.is_object() && !skin.contains("inverseBindMatrices"))
        {
            error = "skin " + std::to_string(i) + " has no inverseBindMatrices, which the importer cannot read";
            return false;
        }
    }
    return true;
}
