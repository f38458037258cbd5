/*
 * Records what a scene's successful cook read and wrote as the depfile of its stamp. It first
 * checks that every output scenecook reported is present. It then lists scenecook, the scene and
 * every path scenecook named, deduplicated, as prerequisites of the stamp. A path that the depfile
 * cannot name is replaced by a numbered symlink under the working directory's "links" folder. The
 * text is then written out in place of any earlier depfile.
 */
#include "cookbatch/CookRecord.h"

#include "foundation/FileCommit.h"

#include <set>

namespace fs = std::filesystem;

bool depFileCanName(const std::string& path)
{
    // Only ASCII bytes are checked against this set; bytes from 0x80 up, such as UTF-8 sequences,
    // always pass.
    static const std::string named = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+,/_.~(){}=@[]!-%$# ";
    for (const char c : path)
    {
        if (static_cast<unsigned char>(c) < 0x80 && named.find(c) == std::string::npos)
            return false;
    }
    // The loop accepts an empty path, so it is refused here.
    return !path.empty();
}

bool writeCookRecord(const BatchScene& scene, const BatchLayout& layout, const DepFile& sceneCookRecord,
                     std::string& problem)
{
    std::error_code error;
    for (const std::string& output : sceneCookRecord.targets)
    {
        if (!fs::exists(scene.workDirectory / output, error))
        {
            problem = output + ": scenecook wrote it, but it is not there";
            return false;
        }
    }
    const fs::path links = scene.workDirectory / "links";
    // Cleared before relinking so that links numbered by an earlier cook are not left behind; a
    // missing folder is not an error.
    fs::remove_all(links, error);

    // Every path in the record is relative to the build folder, where Ninja runs.
    DepFile record;
    record.targets.push_back(stampPath(scene).lexically_relative(layout.buildDirectory).generic_string());
    // Outputs are prerequisites too, so a deleted or edited output makes the scene cook again.
    std::vector<fs::path> files = {layout.sceneCook, scene.scene};
    for (const std::vector<std::string>* paths : {&sceneCookRecord.prerequisites, &sceneCookRecord.targets})
        for (const std::string& path : *paths)
            files.push_back(fs::absolute(scene.workDirectory / path).lexically_normal());
    std::set<fs::path> listed;
    for (const fs::path& file : files)
    {
        if (!listed.insert(file).second)
            continue;
        std::string name = file.string();
        if (!depFileCanName(name))
        {
            // Named by the entry's index, so the third listed file gets "links/2"; each name is
            // used once.
            const fs::path link = links / std::to_string(record.prerequisites.size());
            fs::create_directories(links, error);
            fs::create_symlink(file, link, error);
            if (error)
            {
                problem = link.string() + ": " + error.message();
                return false;
            }
            name = link.lexically_relative(layout.buildDirectory).generic_string();
        }
        record.prerequisites.push_back(name);
    }
    std::string text;
    // writeFileReplacing runs only when writeDepFile filled text.
    return writeDepFile(record, text, problem) &&
           writeFileReplacing(dependencyPath(scene).string(),
                              {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, problem);
}
