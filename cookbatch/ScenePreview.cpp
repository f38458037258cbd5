/*
 * Finds the files a cook of a scene left, then has cookview describe and draw each of them into
 * the scene's preview folder, ending with facts.json and a stamp. The old stamp and folder are
 * cleared first, and the stamp is written only after facts.json, so it never sits beside a
 * half-built folder. Every cookview run shares one capture file, which is read right after each
 * --info run.
 */
#include "cookbatch/ScenePreview.h"

#include "foundation/FileCommit.h"
#include "platform/os/ChildProcess.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

constexpr const char* kThumbnailSize = "160";
constexpr const char* kDetailSize = "320";

// Any extension that starts with .samp counts, whatever follows.
bool isOutputExtension(const std::string& extension)
{
    for (const char* known : {".staticmesh", ".bundledmesh", ".skinnedmesh", ".collisionmesh"})
        if (extension == known)
            return true;
    return extension.rfind(".samp", 0) == 0;
}

// Runs cookview with the arguments; its console output lands in capture.
bool runCookView(const fs::path& cookView, std::vector<std::string> arguments, const fs::path& capture)
{
    arguments.insert(arguments.begin(), cookView.string());
    const ProgramExit exit = runProgramAndWait({arguments, "", capture.string(), {}});
    return exit.started && exit.signal == 0 && exit.status == 0;
}

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

fs::path previewDirectory(const BatchScene& scene)
{
    return scene.workDirectory / "preview";
}

fs::path previewStampPath(const BatchScene& scene)
{
    return scene.workDirectory / "preview.stamp";
}

std::vector<fs::path> sceneOutputs(const BatchScene& scene)
{
    const fs::path folder = scene.scene.parent_path();
    const std::string stem = scene.scene.stem().string();
    std::vector<fs::path> outputs;
    std::error_code error;
    // If the meshes folder cannot be listed, for example because it does not exist, this part
    // stays empty rather than failing.
    for (const auto& entry : fs::directory_iterator(folder / "meshes", error))
        if (entry.path().stem() == stem && isOutputExtension(entry.path().extension().string()))
            outputs.push_back(entry.path());
    for (const char* name : {".ske", ".kaf", ".con", "_col.con", ".nfo"})
        if (fs::is_regular_file(folder / (stem + name), error))
            outputs.push_back(folder / (stem + name));
    // Normal maps sit in the texture folders below the scene's.
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
    {
        // Depth 0 is the scene folder's own entries; entries at depth 3 are listed but not
        // entered, so nothing deeper is searched.
        if (it.depth() > 2)
            it.disable_recursion_pending();
        const std::string name = it->path().filename().string();
        // The length test keeps a file named only _os.dds out; rock_os.dds (11 characters) matches
        // on its last 7.
        if (name.size() > 7 && name.compare(name.size() - 7, 7, "_os.dds") == 0)
            outputs.push_back(it->path());
    }
    // Sorting by path gives a fixed order, so previewScene picks the same main file when several
    // share the best rank.
    std::sort(outputs.begin(), outputs.end());
    return outputs;
}

bool previewScene(const BatchScene& scene, const fs::path& cookView, std::string& problem)
{
    const fs::path folder = previewDirectory(scene);
    std::error_code error;
    // The error codes of the two removals are overwritten by create_directories, so only its error
    // is checked.
    fs::remove(previewStampPath(scene), error);
    fs::remove_all(folder, error);
    fs::create_directories(folder, error);
    if (error)
    {
        problem = folder.string() + ": " + error.message();
        return false;
    }
    const fs::path capture = folder / "cookview.log";
    nlohmann::json outputs = nlohmann::json::array();
    nlohmann::json pictures = nlohmann::json::array();
    std::string main;
    // Ranks run from 0 to 3, so 4 means no main file yet; because the test is strictly less, the
    // first output with the lowest rank wins.
    int mainRank = 4;
    for (const fs::path& output : sceneOutputs(scene))
    {
        const std::string extension = output.extension().string();
        nlohmann::json entry = {{"path", output.string()}, {"name", output.filename().string()},
                                {"bytes", fs::file_size(output, error)}};
        if (runCookView(cookView, {output.string(), "--info"}, capture))
            entry["facts"] = nlohmann::json::parse(readText(capture), nullptr, false);
        outputs.push_back(std::move(entry));
        // Scripts, the manifest and animations get facts but no picture, and they take no part in
        // choosing the main file; _col.con files also end in .con.
        if (extension == ".con" || extension == ".nfo" || extension == ".kaf")
            continue;
        // One picture per file, named after it.
        const std::string picture = output.filename().string() + ".png";
        if (runCookView(cookView, {output.string(), "-o", (folder / picture).string(), "--size", kDetailSize}, capture))
            pictures.push_back({{"file", picture}, {"of", output.filename().string()}});
        // Example: .skinnedmesh contains mesh and gets rank 0, .collisionmesh gets 2, and .samp
        // files and normal maps get 3.
        const int rank = extension.find("mesh") != std::string::npos && extension != ".collisionmesh" ? 0
                         : extension == ".ske"                                                        ? 1
                         : extension == ".collisionmesh"                                              ? 2
                                                                                                      : 3;
        if (rank < mainRank)
        {
            mainRank = rank;
            main = output.string();
        }
    }
    nlohmann::json facts = {{"outputs", outputs}, {"pictures", pictures}};
    if (!main.empty() &&
        runCookView(cookView, {main, "-o", (folder / "thumbnail.png").string(), "--size", kThumbnailSize}, capture))
        facts["thumbnail"] = "thumbnail.png";
    fs::remove(capture, error);
    const std::string text = facts.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const std::string stamp = "previewed\n";
    // The writes short-circuit: if facts.json cannot be written, no stamp is written.
    return writeFileReplacing((folder / "facts.json").string(), {reinterpret_cast<const uint8_t*>(text.data()), text.size()},
                              problem) &&
           writeFileReplacing(previewStampPath(scene).string(),
                              {reinterpret_cast<const uint8_t*>(stamp.data()), stamp.size()}, problem);
}
