/*
 * Finds a texture by walking its name one path component at a time, matching each component
 * against directory entries, first exactly and then ignoring case. find tries the mesh file's
 * folder and then up to kLevelsUp folders above it, stopping at the first folder where an image
 * both resolves and loads. The outcome, found or not, is remembered under the name exactly as
 * given.
 */
#include "cookview/TextureLookup.h"

#include "cookview/ImageFile.h"
#include "foundation/StringUtil.h"

#include <optional>

namespace
{

// How many folders above the mesh file's own are searched.
constexpr int kLevelsUp = 3;

// The entry of directory whose name equals name ignoring case, exact matches first.
std::optional<std::filesystem::path> findEntry(const std::filesystem::path& directory, const std::string& name)
{
    // The error_code overloads keep a missing or unreadable directory from throwing. On error,
    // exists reports false and the iterator yields nothing.
    std::error_code error;
    if (std::filesystem::exists(directory / name, error))
        return directory / name;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(directory, error))
        if (equalsIgnoreCase(entry.path().filename().string(), name))
            return entry.path();
    return std::nullopt;
}

std::optional<std::filesystem::path> resolve(std::filesystem::path directory, const std::filesystem::path& relative)
{
    for (const std::filesystem::path& part : relative)
    {
        // Skips the root separator and empty parts, such as the one a trailing slash produces.
        if (part == "/" || part.empty())
            continue;
        const std::optional<std::filesystem::path> next = findEntry(directory, part.string());
        if (!next)
            return std::nullopt;
        directory = *next;
    }
    std::error_code error;
    // The walk can end on a folder of that name; only a regular file counts as found.
    return std::filesystem::is_regular_file(directory, error) ? std::optional(directory) : std::nullopt;
}

} // namespace

TextureLookup::TextureLookup(const std::filesystem::path& meshFile)
    : m_start(std::filesystem::absolute(meshFile).parent_path())
{
}

std::shared_ptr<const TextureImage> TextureLookup::find(const std::string& name)
{
    const auto known = m_loaded.find(name);
    if (known != m_loaded.end())
        return known->second;
    std::string relative = name;
    for (char& c : relative)
        if (c == '\\')
            c = '/';
    std::shared_ptr<const TextureImage> texture;
    std::filesystem::path directory = m_start;
    // Level 0 is the mesh file's own folder, so at most kLevelsUp + 1 = 4 folders are tried.
    for (int level = 0; level <= kLevelsUp && !texture; ++level, directory = directory.parent_path())
    {
        // relative_path drops any root, so "/textures/a.dds" is looked for as textures/a.dds under
        // each folder.
        const std::optional<std::filesystem::path> file = resolve(directory, std::filesystem::path(relative).relative_path());
        TextureImage image;
        std::string error;
        if (file && loadImageFile(file->string(), image, error))
            texture = std::make_shared<const TextureImage>(std::move(image));
        // The root is its own parent_path, so without this check the loop would try the root
        // again.
        if (directory == directory.root_path())
            break;
    }
    // A null result is cached too, so a name that fails is not searched for again. The key is the
    // name before backslashes are turned into slashes, so the two spellings are cached separately.
    m_loaded[name] = texture;
    return texture;
}
