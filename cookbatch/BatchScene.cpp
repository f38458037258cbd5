/*
 * Finds the scene files under a raw data tree and gives each one a name, a working folder under
 * the build folder and a refusal when scenecook cannot take its path, and decides whether a
 * scene's last cook is still current. findScenes walks the tree, passes over the build folder and
 * calls workFolderName and refusalOf for each scene it finds. The four path helpers name the files
 * a cook keeps in that working folder, and isUpToDate reads two of them, the stamp and the
 * depfile.
 */
#include "cookbatch/BatchScene.h"

#include "foundation/DepFile.h"
#include "foundation/StringUtil.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

// scenecook keeps the first 500 characters of its argument.
constexpr size_t kSceneCookPathLimit = 500;

bool isSceneFile(const fs::directory_entry& entry)
{
    std::error_code error;
    // The error_code overload makes an unreadable entry count as no scene instead of throwing; the
    // extension is compared ignoring case, so ".SCENE" counts.
    return entry.is_regular_file(error) && equalsIgnoreCase(entry.path().extension().string(), ".scene");
}

bool isInside(const fs::path& path, const fs::path& directory)
{
    // Compares path components, not characters: "/a/build" counts as inside itself and
    // "/a/build/x" counts as inside it, but "/a/builder" does not.
    const auto [end, ignored] = std::mismatch(directory.begin(), directory.end(), path.begin(), path.end());
    return end == directory.end();
}

std::string refusalOf(const fs::path& scene)
{
    const std::string path = scene.string();
    // Checks run in this order, and the first one that fails gives the reason.
    if (path.find_first_of("\r\n") != std::string::npos)
        return "its path holds a line break, which no build file or job list can carry";
    if (path.find('\\') != std::string::npos)
        return "its path holds a backslash, which scenecook reads as a folder separator";
    if (path.size() > kSceneCookPathLimit)
        return "its path is longer than the " + std::to_string(kSceneCookPathLimit) +
               " characters scenecook reads";
    // An empty refusal means scenecook can be given the path.
    return "";
}

} // namespace

std::string workFolderName(const std::string& sceneName)
{
    // Listed characters and bytes of 0x80 and above are kept as they are; any other byte, "%"
    // included, becomes "%" and two uppercase hex digits: "$" becomes "%24" and "%" becomes "%25",
    // so an escaped name never matches a kept one.
    static const std::string kept = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+,/_.~(){}=@[]!- ";
    std::string name;
    for (const char c : sceneName)
    {
        if (static_cast<unsigned char>(c) >= 0x80 || kept.find(c) != std::string::npos)
        {
            name += c;
            continue;
        }
        static const char digits[] = "0123456789ABCDEF";
        name += '%';
        name += digits[static_cast<unsigned char>(c) >> 4];
        name += digits[static_cast<unsigned char>(c) & 15];
    }
    return name;
}

std::vector<BatchScene> findScenes(const BatchLayout& layout, std::vector<std::string>& problems)
{
    std::vector<BatchScene> scenes;
    std::error_code error;
    // Folders that cannot be read are passed over; if the root itself cannot be opened, the
    // problem is reported and no scenes are returned.
    fs::recursive_directory_iterator it(layout.tree, fs::directory_options::skip_permission_denied, error);
    if (error)
    {
        problems.push_back(layout.tree.string() + ": " + error.message());
        return scenes;
    }
    // A step that fails ends the walk, and the scenes found so far are kept.
    for (; it != fs::recursive_directory_iterator(); it.increment(error))
    {
        if (error)
        {
            problems.push_back(layout.tree.string() + ": " + error.message());
            break;
        }
        // Stops the walk from descending into the build folder when it lies inside the tree, so
        // files in the working folders are never taken as scenes.
        if (it->is_directory(error) && isInside(it->path(), layout.buildDirectory))
        {
            it.disable_recursion_pending();
            continue;
        }
        if (!isSceneFile(*it))
            continue;
        BatchScene scene;
        scene.scene = it->path();
        scene.material = fs::path(it->path()).replace_extension("material");
        // The path relative to the tree with "/" separators, the same on every platform; it is
        // also the sort key below.
        scene.name = it->path().lexically_relative(layout.tree).generic_string();
        scene.workDirectory = layout.buildDirectory / "scenes" / workFolderName(scene.name);
        scene.refusal = refusalOf(scene.scene);
        scenes.push_back(std::move(scene));
    }
    // Sorting by name makes the order independent of the order the directory walk returns.
    std::sort(scenes.begin(), scenes.end(),
              [](const BatchScene& a, const BatchScene& b) { return a.name < b.name; });
    return scenes;
}

fs::path outcomePath(const BatchScene& scene)
{
    return scene.workDirectory / "outcome.json";
}

fs::path stampPath(const BatchScene& scene)
{
    return scene.workDirectory / "cooked.stamp";
}

fs::path cookLogPath(const BatchScene& scene)
{
    return scene.workDirectory / "scenecook.log";
}

fs::path dependencyPath(const BatchScene& scene)
{
    return scene.workDirectory / "cooked.d";
}

bool isUpToDate(const BatchScene& scene, const BatchLayout& layout)
{
    std::error_code error;
    // A missing stamp means no successful cook, so the scene is out of date.
    const fs::file_time_type stamp = fs::last_write_time(stampPath(scene), error);
    if (error)
        return false;
    std::ifstream in(dependencyPath(scene), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    DepFile dependencies;
    std::string ignored;
    // A depfile that is missing, unreadable or does not parse also makes the scene out of date.
    if (!in || !readDepFile(text.str(), dependencies, ignored))
        return false;
    for (const std::string& file : dependencies.prerequisites)
    {
        // Relative names are below the build folder, where Ninja runs; links are followed.
        const fs::file_time_type time = fs::last_write_time(layout.buildDirectory / file, error);
        // A prerequisite that is missing (an error) or newer than the stamp makes the scene out of
        // date; an equal time counts as current.
        if (error || time > stamp)
            return false;
    }
    return true;
}
