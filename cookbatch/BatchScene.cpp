#include "cookbatch/BatchScene.h"

#include "foundation/StringUtil.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace
{

bool isSceneFile(const fs::directory_entry& entry)
{
    std::error_code error;
    return entry.is_regular_file(error) && equalsIgnoreCase(entry.path().extension().string(), ".scene");
}

bool isInside(const fs::path& path, const fs::path& directory)
{
    const auto [end, ignored] = std::mismatch(directory.begin(), directory.end(), path.begin(), path.end());
    return end == directory.end();
}

} // namespace

std::vector<BatchScene> findScenes(const BatchLayout& layout, std::vector<std::string>& problems)
{
    std::vector<BatchScene> scenes;
    std::error_code error;
    fs::recursive_directory_iterator it(layout.tree, fs::directory_options::skip_permission_denied, error);
    if (error)
    {
        problems.push_back(layout.tree.string() + ": " + error.message());
        return scenes;
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(error))
    {
        if (error)
        {
            problems.push_back(layout.tree.string() + ": " + error.message());
            break;
        }
        if (it->is_directory(error) && isInside(it->path(), layout.buildDirectory))
        {
            it.disable_recursion_pending();
            continue;
        }
        if (!isSceneFile(*it))
            continue;
        const std::string name = it->path().lexically_relative(layout.tree).generic_string();
        if (name.find_first_of("\r\n") != std::string::npos)
        {
            problems.push_back(it->path().string() + ": left out, a scene path with a line break cannot be cooked");
            continue;
        }
        BatchScene scene;
        scene.scene = it->path();
        scene.material = fs::path(it->path()).replace_extension("material");
        scene.name = name;
        scene.workDirectory = layout.buildDirectory / "scenes" / it->path().lexically_relative(layout.tree);
        scenes.push_back(std::move(scene));
    }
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

bool isUpToDate(const BatchScene& scene, const fs::path& sceneCook)
{
    std::error_code error;
    const fs::file_time_type stamp = fs::last_write_time(stampPath(scene), error);
    if (error)
        return false;
    for (const fs::path& input : {scene.scene, scene.material, sceneCook})
    {
        const fs::file_time_type time = fs::last_write_time(input, error);
        if (!error && time > stamp)
            return false;
    }
    return true;
}
