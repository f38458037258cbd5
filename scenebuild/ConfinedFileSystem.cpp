/*
 * Wraps assimp's default file system so that each Exists and Open first resolves the asked path
 * canonically. The path must then lie below the canonical folder of the input; names that fail are
 * kept in a refused list. Open also turns files that start with a UTF-16 byte-order mark into
 * UTF-8 held in memory, using textAsUtf8 to decode code units and appendUtf8 to encode each code
 * point.
 */
#include "scenebuild/ConfinedFileSystem.h"

#include <assimp/MemoryIOWrapper.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace
{
void appendUtf8(std::string& out, uint32_t c)
{
    // Each range uses one more byte. U+00E9 becomes 0xC0|3 = C3 followed by 0x80|0x29 = A9.
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
} // namespace

std::string textAsUtf8(const std::string& text)
{
    if (text.size() < 2)
        return text;
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const bool little = byte(0) == 0xFF && byte(1) == 0xFE;
    const bool big = byte(0) == 0xFE && byte(1) == 0xFF;
    if (!little && !big)
        return text;
    // Little-endian takes the low byte first; big-endian takes the high byte first.
    const auto unit = [&](size_t i) -> uint32_t { return little ? byte(i) | byte(i + 1) << 8 : byte(i) << 8 | byte(i + 1); };
    std::string out;
    out.reserve(text.size() / 2);
    // Starts after the two-byte mark. An odd trailing byte is ignored.
    for (size_t i = 2; i + 1 < text.size(); i += 2)
    {
        uint32_t c = unit(i);
        // A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < text.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) < 0xE000)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        }
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        appendUtf8(out, c);
    }
    return out;
}

ConfinedFileSystem::ConfinedFileSystem(const std::string& input)
{
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(input).parent_path();
    // An input without a folder part is confined to the current directory.
    m_folder = std::filesystem::weakly_canonical(parent.empty() ? std::filesystem::path(".") : parent, ec);
}

bool ConfinedFileSystem::allowed(const char* file) const
{
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::weakly_canonical(file, ec);
    if (ec)
        return false;
    // Paths are compared by whole components, so folder /a/b does not admit /a/bc/x. The path must
    // have a component beyond the folder, so the folder itself is refused.
    const auto [folderEnd, pathAt] = std::mismatch(m_folder.begin(), m_folder.end(), path.begin(), path.end());
    return folderEnd == m_folder.end() && pathAt != path.end();
}

bool ConfinedFileSystem::Exists(const char* file) const
{
    if (allowed(file))
        return DefaultIOSystem::Exists(file);
    m_refused.push_back(file);
    return false;
}

Assimp::IOStream* ConfinedFileSystem::Open(const char* file, const char* mode)
{
    // Any writing or appending mode is refused, as well as paths outside the folder.
    if (!allowed(file) || std::strchr(mode, 'w') || std::strchr(mode, 'a'))
    {
        m_refused.push_back(file);
        return nullptr;
    }
    // Text formats may come as UTF-16; the importer reads only 8-bit text.
    std::ifstream in(file, std::ios::binary);
    char mark[2] = {};
    // A file shorter than two bytes or without a mark is opened unchanged.
    if (!in.read(mark, 2) || !((mark[0] == '\xFF' && mark[1] == '\xFE') || (mark[0] == '\xFE' && mark[1] == '\xFF')))
        return DefaultIOSystem::Open(file, mode);
    in.seekg(0);
    const std::string text = textAsUtf8(std::string(std::istreambuf_iterator<char>(in), {}));
    auto* bytes = new uint8_t[text.size() + 1];
    std::memcpy(bytes, text.data(), text.size());
    // The memory stream is told to own the converted buffer.
    return new Assimp::MemoryIOStream(bytes, text.size(), true);
}
