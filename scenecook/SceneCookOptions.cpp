/*
 * Holds the usage text and the parser that fills SceneCookOptions from argv. Arguments are scanned
 * once, left to right. A word that is not an option becomes the scene only while none is set,
 * flags set booleans, and each of the three value options finds the member to fill through a map
 * of member pointers and takes the next argument as its value.
 */
#include "scenecook/SceneCookOptions.h"

#include <map>

const char* const kSceneCookUsage =
    "Usage: scenecook [options] SCENE\n"
    "Exports SCENE and its material file (SCENE with the extension .material) into the\n"
    "game's files: meshes and collision meshes beside the scene in meshes/, skeletons,\n"
    "animations, object template scripts and the .nfo manifest beside the scene.\n"
    "Every line of the run goes to Log.txt; the export's error texts also go to\n"
    "<scene>.errors.txt beside the scene when the run has any.\n"
    "\n"
    "  -q, --quiet          show only Warning, Error and Assert lines, the error texts and\n"
    "                       the last line (Log.txt still gets everything)\n"
    "  --log FILE           write the log to FILE instead of Log.txt in the current directory\n"
    "  --debug-dir DIR      write the debug images uvs.tga and samples.tga into DIR\n"
    "                       (default: the current directory)\n"
    "  --depfile FILE       after a successful run, write FILE as a depfile: the files\n"
    "                       written, a colon, the files read (Make and Ninja read it)\n"
    "  --version            print the version\n"
    "  -h, --help           show this text\n"
    "  --                   end of options (for a scene whose name starts with '-')\n"
    "\n"
    "The last line tells what happened: the files written (or \"nothing written\") and the\n"
    "time, or the first error that failed the run.\n"
    "Exit status: 0 done, 255 the scene could not be read or exported (or an assertion\n"
    "failed), 1 without a scene or with a wrong option.\n";

bool parseSceneCookOptions(int argc, char** argv, SceneCookOptions& options, std::string& error)
{
    // Member pointers let a single branch below fill whichever string field the option names.
    const std::map<std::string, std::string SceneCookOptions::*> valueOptions = {
        {"--log", &SceneCookOptions::logFile},
        {"--debug-dir", &SceneCookOptions::debugDirectory},
        {"--depfile", &SceneCookOptions::depFile}};
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string word = argv[i];
        // A lone "-" is shorter than 2 characters, so it counts as a scene word. After "--", every
        // argument counts as a word.
        if (optionsEnded || word.size() < 2 || word[0] != '-')
        {
            // Once a scene is set, later words are skipped.
            if (options.scene.empty())
                options.scene = word;
            continue;
        }
        if (word == "--")
            optionsEnded = true;
        else if (word == "-h" || word == "--help")
            options.help = true;
        else if (word == "--version")
            options.version = true;
        else if (word == "-q" || word == "--quiet")
            options.quiet = true;
        else if (const auto option = valueOptions.find(word); option != valueOptions.end())
        {
            // The option is an error when it is the last argument or when its value is empty, as
            // in "--log ''".
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
            {
                error = word + " needs a value";
                return false;
            }
            // The ++i consumes the value, so in "--log -x" the "-x" is taken as the file name and
            // not as an option.
            options.*(option->second) = argv[++i];
        }
        else
        {
            error = "unknown option " + word + " (a scene whose name starts with '-' follows \"--\")";
            return false;
        }
    }
    return true;
}
