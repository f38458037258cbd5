#include "scenebuild/SceneBuildCommand.h"

#include "scenebuild/SceneBuild.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const char* const Usage =
    "usage: scenebuild INPUT OUTPUT.scene [options]\n"
    "Converts a glTF (.gltf, .glb), FBX, OBJ or Collada scene into a scene file and the\n"
    "material file beside it, ready for scenecook. Node names pass through unchanged.\n"
    "\n"
    "options:\n"
    "  --up y|z              the source's up axis (default: from the file, else y)\n"
    "  --scale S             multiply positions and translations by S (default 1)\n"
    "  --fps N               sample animations at N frames per second (default 30)\n"
    "  --fx FILE             FX file of materials the sidecar does not name (default StaticMesh.fx)\n"
    "  --technique NAME      technique of those materials (default Base)\n"
    "  --materials FILE      sidecar: one \"MATERIAL FX TECHNIQUE\" line per material\n"
    "  --under A|B|C         put the converted nodes below the transforms A, A|B, A|B|C\n"
    "  --only-animated-joints  joints without animation keep their rest pose and are left\n"
    "                        out of animation export\n"
    "  --help                show this text\n";

bool parseFloat(const std::string& text, float& value)
{
    char* end = nullptr;
    const float parsed = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != 0 || !std::isfinite(parsed) || parsed <= 0)
        return false;
    value = parsed;
    return true;
}

int usageError(const std::string& message)
{
    std::fprintf(stderr, "scenebuild: %s\n%s", message.c_str(), Usage);
    return 1;
}
} // namespace

int sceneBuildMain(int argc, char** argv)
{
    std::vector<std::string> positional;
    SceneBuildOptions options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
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
        if (arg.rfind("--", 0) != 0)
        {
            positional.push_back(arg);
            continue;
        }
        if (i + 1 >= argc)
            return usageError(arg + " needs a value");
        const std::string value = argv[++i];
        if (arg == "--up" && (value == "y" || value == "z"))
            options.upAxis = value[0];
        else if (arg == "--scale" && parseFloat(value, options.scale))
            ;
        else if (arg == "--fps" && parseFloat(value, options.framesPerSecond))
            ;
        else if (arg == "--fx")
            options.fx = value;
        else if (arg == "--technique")
            options.technique = value;
        else if (arg == "--materials")
            options.materialsFile = value;
        else if (arg == "--under")
            options.under = value;
        else
            return usageError("bad option " + arg + " " + value);
    }
    if (positional.size() != 2)
        return usageError("expected INPUT and OUTPUT.scene");

    std::string error;
    std::vector<std::string> warnings;
    const bool ok = buildScene(positional[0], positional[1], options, error, warnings);
    for (const std::string& warning : warnings)
        std::fprintf(stderr, "scenebuild: warning: %s\n", warning.c_str());
    if (!ok)
    {
        std::fprintf(stderr, "scenebuild: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", positional[1].c_str());
    return 0;
}
