/*
 * Turns cookview's command line into CookViewOptions and dispatches on them.
 * parseCookViewArguments checks each option and its value and requires one input and exactly one
 * output mode. runCookView turns a bad command line into kExitBadCommand with the usage text, and
 * --help into the usage on output. Otherwise it classifies the input by path and calls the
 * describe, glTF export or PNG preview routine, returning its status.
 */
#include "cookview/CookViewCommand.h"

#include "cookview/GameFile.h"

#include <charconv>
#include <ostream>

namespace
{

// from_chars accepts only digits here, with no sign, space or prefix, and next == end rejects
// trailing text; "12" passes but "12x", " 12" and "" fail, as do values out of range. low and high
// are inclusive.
bool parseCount(const std::string& text, size_t low, size_t high, size_t& value)
{
    const char* end = text.data() + text.size();
    const auto [next, problem] = std::from_chars(text.data(), end, value);
    return problem == std::errc() && next == end && value >= low && value <= high;
}

// Names match exactly and case-sensitively; on no match view is left unchanged.
bool parseView(const std::string& text, ViewDirection& view)
{
    const std::pair<const char*, ViewDirection> names[] = {
        {"front", ViewDirection::Front}, {"side", ViewDirection::Side}, {"top", ViewDirection::Top}, {"iso", ViewDirection::Iso}};
    for (const auto& [name, direction] : names)
        if (text == name)
        {
            view = direction;
            return true;
        }
    return false;
}

// Lets a failed parse set the message and return false in one statement.
bool fail(std::string& error, std::string text)
{
    error = std::move(text);
    return false;
}

} // namespace

const char* cookViewUsage()
{
    return "usage: cookview FILE -o OUT.png [--geom G] [--lod L] [--size N] [--view front|side|top|iso] [--leaves]\n"
           "       cookview FILE --gltf OUT.glb [--skeleton FILE.ske] [--geom G] [--lod L]\n"
           "       cookview FILE --info\n"
           "\n"
           "Shows a cooked game file: a mesh (.staticmesh, .bundledmesh, .skinnedmesh; every LOD of\n"
           "the geom side by side with its triangle count unless --lod), a collision mesh\n"
           "(.collisionmesh; faces coloured by material, or by split-tree leaf with --leaves), a\n"
           "skeleton (.ske), a lightmap sample file (.samp, .samp_GL) or a texture (.dds, .tga),\n"
           "drawn as an opaque PNG of N x N pixels per panel (default 512).\n"
           "--gltf writes the same data as glTF 2.0 binary: meshes with normals, UV sets and\n"
           "materials naming their textures; skinned meshes with their skin (joints named from\n"
           "--skeleton); an animation (.kaf, needs --skeleton); a collision mesh as a mesh per\n"
           "collision material.\n"
           "--info prints what the file holds as one JSON object: triangles and materials per LOD,\n"
           "collision faces, bones, frames, image sizes.\n"
           "\n"
           "exit status: 0 done, 1 unreadable or malformed input or an output not written,\n"
           "2 wrong command line\n";
}

bool parseCookViewArguments(const std::vector<std::string>& arguments, CookViewOptions& options, bool& help,
                            std::string& error)
{
    help = false;
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        // An argument starting with '-' and longer than one character must be a known option; a
        // bare "-" and any other word is the input, of which only one is allowed. A repeated
        // option keeps its last value.
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h")
        {
            // Help returns at once, so later arguments are not checked and no input is required.
            help = true;
            return true;
        }
        const bool takesValue = argument == "-o" || argument == "--gltf" || argument == "--skeleton" ||
                                argument == "--geom" || argument == "--lod" || argument == "--size" || argument == "--view";
        // The missing value is caught here, before any branch reads arguments[++i].
        if (takesValue && i + 1 >= arguments.size())
        {
            error = argument + " needs a value";
            return false;
        }
        size_t number = 0;
        if (argument == "-o")
            options.png = arguments[++i];
        else if (argument == "--gltf")
            options.gltf = arguments[++i];
        else if (argument == "--skeleton")
            options.skeleton = arguments[++i];
        else if (argument == "--geom" || argument == "--lod")
        {
            // Both take 0 to 65535; e.g. --lod 70000 is refused, quoting the text given.
            if (!parseCount(arguments[++i], 0, 0xFFFF, number))
                return fail(error, argument + " takes a number from 0 to 65535, not \"" + arguments[i] + "\"");
            if (argument == "--geom")
                options.geom = number;
            else
                options.lod = number;
        }
        else if (argument == "--size")
        {
            if (!parseCount(arguments[++i], kMinPanelSize, kMaxPanelSize, number))
                return fail(error, "--size takes a number from " + std::to_string(kMinPanelSize) + " to " +
                               std::to_string(kMaxPanelSize) + ", not \"" + arguments[i] + "\"");
            options.preview.size = static_cast<uint32_t>(number);
        }
        else if (argument == "--view")
        {
            if (!parseView(arguments[++i], options.preview.view))
                return fail(error, "--view takes front, side, top or iso, not \"" + arguments[i] + "\"");
        }
        else if (argument == "--leaves")
            options.leaves = true;
        else if (argument == "--info")
            options.info = true;
        else if (argument.size() > 1 && argument[0] == '-')
            return fail(error, "unknown option " + argument);
        else if (options.input.empty())
            options.input = argument;
        else
            return fail(error, "more than one input file (" + options.input + ", " + argument + ")");
    }
    if (options.input.empty())
        return fail(error, "no input file");
    // Exactly one output mode: -o with --info counts 2 and is refused, as is giving none.
    if (int(!options.png.empty()) + int(!options.gltf.empty()) + int(options.info) != 1)
        return fail(error, "give one of -o OUT.png, --gltf OUT.glb and --info");
    return true;
}

int runCookView(const std::vector<std::string>& arguments, std::ostream& output, std::ostream& errors)
{
    CookViewOptions options;
    bool help = false;
    std::string error;
    if (!parseCookViewArguments(arguments, options, help, error))
    {
        // The usage follows the error on the error stream.
        errors << "cookview: " << error << "\n" << cookViewUsage();
        return kExitBadCommand;
    }
    if (help)
    {
        output << cookViewUsage();
        return kExitOk;
    }
    GameFileKind kind;
    // The kind comes from the input path alone; a path cookview cannot classify is a command-line
    // error, reported before the file is read.
    if (!gameFileKindFromPath(options.input, kind))
    {
        errors << "cookview: " << options.input << ": not a file kind cookview reads (see --help)\n";
        return kExitBadCommand;
    }
    // --info comes first; otherwise an empty png means --gltf was given, since the parser demanded
    // exactly one mode.
    const int status = options.info            ? describeGameFile(kind, options, output, error)
                       : options.png.empty() ? exportGameFile(kind, options, error)
                                             : previewGameFile(kind, options, error);
    if (status != kExitOk)
        errors << "cookview: " << error << "\n";
    return status;
}
