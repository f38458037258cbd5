#include "cookbatch/NinjaFile.h"

#include "cookbatch/ScenePreview.h"

#include <filesystem>

namespace
{

std::string escaped(const std::string& text, const std::string& special)
{
    std::string result;
    for (const char c : text)
    {
        if (special.find(c) != std::string::npos)
            result += '$';
        result += c;
    }
    return result;
}

std::string quotedValue(const std::filesystem::path& path)
{
    return ninjaValue(shellQuote(path.string()));
}

} // namespace

std::string shellQuote(const std::string& text)
{
    std::string result = "'";
    for (const char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

std::string ninjaPath(const std::string& path)
{
    return escaped(path, "$ :");
}

std::string ninjaValue(const std::string& value)
{
    return escaped(value, "$");
}

std::string makeNinjaFile(const BatchLayout& layout, const std::string& cookBatch,
                          const std::vector<BatchScene>& scenes, const std::filesystem::path& cookView)
{
    std::string text = "# The scenes of " + layout.tree.string() +
                       ", one edge each. Written by cookbatch; every run writes it anew.\n"
                       "# Its paths are relative to the build folder: run it there (ninja -C BUILD_DIR -f FILE).\n"
                       "ninja_required_version = 1.5\n"
                       "cookbatch = " +
                       quotedValue(cookBatch) + "\n"
                       "scenecook = " +
                       quotedValue(layout.sceneCook) + "\n"
                       "buildfolder = " +
                       quotedValue(layout.buildDirectory) +
                       "\n\n"
                       // A stamp is made by whichever runner cooked the scene, this build or
                       // a Slurm job, so a scene is up to date by its depfile and file times
                       // alone: the generator flag keeps Ninja from asking its own log.
                       "rule cook\n"
                       "  command = $cookbatch cook-one --scenecook $scenecook -B $buildfolder --workdir $workdir -- $scene\n"
                       "  description = cook $name\n"
                       "  depfile = $recorded\n"
                       "  generator = 1\n";
    if (!cookView.empty())
        text += "cookview = " + quotedValue(cookView) +
                "\n"
                // After each cook its pictures and facts for the report, so they follow the
                // cooks: made again only when the scene was cooked again.
                "rule preview\n"
                "  command = $cookbatch preview-one --cookview $cookview --workdir $workdir -- $scene\n"
                "  description = preview $name\n"
                "  generator = 1\n";
    for (const BatchScene& scene : scenes)
    {
        if (!scene.refusal.empty())
            continue;
        // Below the build folder every name is one Ninja can carry (see workFolderName);
        // the scene itself, its material and scenecook reach the edge through its depfile.
        const std::string stamp = stampPath(scene).lexically_relative(layout.buildDirectory).generic_string();
        const std::string recorded = dependencyPath(scene).lexically_relative(layout.buildDirectory).generic_string();
        text += "\nbuild " + ninjaPath(stamp) + ": cook\n";
        text += "  scene = " + quotedValue(scene.scene) + "\n";
        text += "  workdir = " + quotedValue(scene.workDirectory) + "\n";
        text += "  recorded = " + ninjaValue(recorded) + "\n";
        text += "  name = " + ninjaValue(scene.name) + "\n";
        if (cookView.empty())
            continue;
        // Relative like the cook's stamp, so that Ninja sees one file and orders the edges.
        const std::string previewStamp =
            previewStampPath(scene).lexically_relative(layout.buildDirectory).generic_string();
        text += "build " + ninjaPath(previewStamp) + ": preview " + ninjaPath(stamp) + " | " +
                ninjaPath(cookView.string()) + "\n";
        text += "  scene = " + quotedValue(scene.scene) + "\n";
        text += "  workdir = " + quotedValue(scene.workDirectory) + "\n";
        text += "  name = " + ninjaValue(scene.name) + "\n";
    }
    return text;
}
