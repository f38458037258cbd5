/*
 * Parses scenebuild's command line into SceneBuildOptions and two positional arguments, then runs
 * buildScene and reports what it returns. Flags without a value are handled inline; every other
 * option passes through takesValue, which decides whether the name is known, and then takeValue,
 * which checks and stores the value, given either as --option=value or as --option value. Usage
 * errors print one line plus a hint to stderr and return 1. Warnings are printed even when the
 * build fails. On success stdout gets either the written scene files or, with --print-tree, the
 * tree lines.
 */
#include "scenebuild/SceneBuildCommand.h"

#include "scenebuild/SceneBuild.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Printed to stdout as soon as --help or -h is reached, with exit code 0, so arguments after it
// are never checked.
const char* const Usage =
    "usage: scenebuild INPUT OUTPUT[.scene] [options]\n"
    "Converts a glTF (.gltf, .glb), FBX, OBJ or Collada scene into a scene file and the\n"
    "material file beside it, ready for scenecook. OUTPUT gets \".scene\" appended when it\n"
    "lacks it; the material file is OUTPUT.material.\n"
    "\n"
    "options:\n"
    "  --as KIND             build the marker tree of KIND: staticMesh, bundledMesh,\n"
    "                        skinnedMesh, skeleton or animation (default: node names\n"
    "                        pass through, so the file's own root_ marker decides)\n"
    "  --animation NAME      sample the animation NAME (default: the file's first)\n"
    "  --all-animations      one scene per animation: OUTPUT_NAME.scene\n"
    "  --layout auto         build the marker tree from common naming: NAME_LOD<n> meshes\n"
    "                        go to lod<n>, UCX_/UBX_/USP_/UCP_ meshes to nonvis|col0, one\n"
    "                        geom per top-level object; SK_ names make a skinned mesh,\n"
    "                        others (SM_ ...) a static one unless --as says\n"
    "  --print-tree          print the tree of every scene written\n"
    "  --up y|z              the source's up axis (default: from the file, else y)\n"
    "  --scale S             multiply positions and translations by S (default: the\n"
    "                        file's unit in metres, else 1)\n"
    "  --fps N               sample animations at N frames per second (default: the\n"
    "                        file's frame rate, else 30)\n"
    "  --fx FILE             FX file of materials the sidecar does not name (default StaticMesh.fx)\n"
    "  --technique NAME      technique of those materials (default Base)\n"
    "  --materials FILE      sidecar: one \"MATERIAL FX TECHNIQUE\" line per material\n"
    "  --under A|B|C         put the converted nodes below the transforms A, A|B, A|B|C\n"
    "  --only-animated-joints  joints without animation keep their rest pose and are left\n"
    "                        out of animation export\n"
    "  --help                show this text\n";

bool parseFloat(const std::string& text, float& value)
{
    // strtof stops at the first character it cannot read. Requiring end to sit on the terminator
    // rejects trailing text such as "2x", and the empty check rejects "".
    char* end = nullptr;
    const float parsed = std::strtof(text.c_str(), &end);
    // Only finite values above zero pass, so "0", "-1" and "inf" fail and leave value unchanged.
    if (text.empty() || *end != 0 || !std::isfinite(parsed) || parsed <= 0)
        return false;
    value = parsed;
    return true;
}

bool parseKind(const std::string& text, SceneKind& kind)
{
    // Names must match exactly, case included, so "StaticMesh" is rejected. FromNames has no name
    // here and is only reached by leaving --as out.
    const std::pair<const char*, SceneKind> kinds[] = {{"staticMesh", SceneKind::StaticMesh},
                                                       {"bundledMesh", SceneKind::BundledMesh},
                                                       {"skinnedMesh", SceneKind::SkinnedMesh},
                                                       {"skeleton", SceneKind::Skeleton},
                                                       {"animation", SceneKind::Animation}};
    for (const auto& [name, value] : kinds)
    {
        if (text == name)
        {
            kind = value;
            return true;
        }
    }
    return false;
}

int usageError(const std::string& message)
{
    // Returns 1 so that sceneBuildMain can hand the result straight back as its exit code.
    std::fprintf(stderr, "scenebuild: %s\nTry 'scenebuild --help' for more information.\n", message.c_str());
    return 1;
}

// Applies one option that takes a value; false when the value is not one it takes.
bool takeValue(const std::string& option, const std::string& value, SceneBuildOptions& options)
{
    if (option == "--up")
    {
        if (value != "y" && value != "z")
            return false;
        // Stores the character 'y' or 'z' itself, which is the form SceneBuildOptions::upAxis
        // expects.
        options.upAxis = value[0];
        return true;
    }
    if (option == "--scale")
        return parseFloat(value, options.scale);
    if (option == "--fps")
        return parseFloat(value, options.framesPerSecond);
    if (option == "--as")
        return parseKind(value, options.kind);
    if (option == "--layout")
    {
        // "names" is accepted and turns layoutAuto off, so a later --layout names undoes an
        // earlier --layout auto.
        options.layoutAuto = value == "auto";
        return value == "auto" || value == "names";
    }
    // Text options take any non-empty value. An empty one such as --fx= makes this return false,
    // and the run ends with a usage error.
    if (option == "--animation")
        options.animation = value;
    else if (option == "--fx")
        options.fx = value;
    else if (option == "--technique")
        options.technique = value;
    else if (option == "--materials")
        options.materialsFile = value;
    else if (option == "--under")
        options.under = value;
    return !value.empty();
}

bool takesValue(const std::string& option)
{
    // Must name every option that takeValue handles. A name missing here is reported as an unknown
    // option before takeValue ever sees it.
    for (const char* name : {"--up", "--scale", "--fps", "--as", "--layout", "--animation", "--fx", "--technique", "--materials", "--under"})
    {
        if (option == name)
            return true;
    }
    return false;
}
} // namespace

int sceneBuildMain(int argc, char** argv)
{
    std::vector<std::string> positional;
    SceneBuildOptions options;
    bool optionsEnded = false;
    bool printTree = false;
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        // A lone "-" or any text not starting with '-' is positional. After "--" every argument is
        // positional, which lets an input named like an option through.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-')
        {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--")
        {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h")
        {
            std::printf("%s", Usage);
            return 0;
        }
        if (arg == "--only-animated-joints")
        {
            options.onlyAnimatedJoints = true;
            continue;
        }
        if (arg == "--all-animations")
        {
            options.allAnimations = true;
            continue;
        }
        if (arg == "--print-tree")
        {
            printTree = true;
            continue;
        }
        // --option=value or --option value.
        std::string value;
        // Splits at the first '=', so "--under=a=b" gives the option "--under" and the value
        // "a=b".
        const size_t equals = arg.find('=');
        const bool inline_ = equals != std::string::npos;
        if (inline_)
        {
            value = arg.substr(equals + 1);
            arg.resize(equals);
        }
        // The check comes after "=value" is stripped, so "--print-tree=1" is reported as the
        // unknown option "--print-tree".
        if (!takesValue(arg))
            return usageError("unknown option " + arg);
        if (!inline_)
        {
            if (i + 1 >= argc)
                return usageError(arg + " needs a value");
            // The next argument is taken verbatim even when it starts with '-', so "--under -x"
            // sets under to "-x".
            value = argv[++i];
        }
        if (!takeValue(arg, value, options))
            return usageError("bad value for " + arg + ": \"" + value + "\"");
    }
    // A third positional argument is an error too, not just a missing one.
    if (positional.size() != 2)
        return usageError("expected INPUT and OUTPUT");
    // Checked only after every argument is read, so the order of the two options does not matter.
    if (options.allAnimations && !options.animation.empty())
        return usageError("--animation and --all-animations exclude each other");

    std::string error;
    std::vector<std::string> warnings;
    std::vector<std::string> written;
    std::vector<std::string> tree;
    const bool ok = buildScene(positional[0], positional[1], options, error, warnings, &written, &tree);
    // Warnings go out before the error, so losses found before the failure are still shown.
    for (const std::string& warning : warnings)
        std::fprintf(stderr, "scenebuild: warning: %s\n", warning.c_str());
    if (!ok)
    {
        std::fprintf(stderr, "scenebuild: %s\n", error.c_str());
        return 1;
    }
    // With --print-tree the tree lines replace the list of written files; both are filled by
    // buildScene.
    for (const std::string& line : printTree ? tree : written)
        std::printf("%s\n", line.c_str());
    return 0;
}
