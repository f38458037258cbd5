/*
 * Drives one scenecook run. sceneCookMain parses the options and sets up console, log, debug
 * images and the assertion handler. parseGSceneFile then parses the scene, prints its node tree,
 * exports it and reports the export's errors beside the scene. The file-scope g_run holds the
 * scene path, start time and first error, so the normal summary line and finishAssertedRun,
 * reached through the assertion handler, describe the same run. After a successful run an optional
 * depfile lists the files written and read, and the summary names every written file except the
 * depfile.
 */
#include "scenecook/SceneCookDriver.h"

#include "export/context/ExportErrorList.h"
#include "export/driver/ExportErrorReport.h"
#include "export/driver/SceneExport.h"
#include "foundation/Assert.h"
#include "foundation/Console.h"
#include "foundation/DebugImages.h"
#include "foundation/DepFile.h"
#include "foundation/FileAccessRecord.h"
#include "foundation/FileCommit.h"
#include "foundation/LogTarget.h"
#include "scene/Geometry.h"
#include "scene/Material.h"
#include "scene/SceneMesh.h"
#include "scene/SceneParse.h"
#include "scene/UtilMeshNode.h"
#include "scene/VertexBuffer.h"
#include "scenecook/RunSummary.h"
#include "scenecook/SceneCookOptions.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace
{

// The run in progress, for the last word of a failed assertion.
struct RunInProgress
{
    std::string scenePath;
    // g_run is a global, so this clock starts before main, and run times include option parsing.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::string firstError;  // what failed the run
};

RunInProgress g_run;

double secondsOfRun()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_run.start).count();
}

// A failed assertion ends the run: its reason (the file that could not be opened, when
// that was it) and the Assert line join the error list beside the scene.
void finishAssertedRun(const std::string& reason, const std::string& assertText)
{
    // An assertion before parseGSceneFile has recorded the scene path reports nothing and prints
    // no summary.
    if (g_run.scenePath.empty())
        return;
    if (!reason.empty())
        addError(reason);
    addError("Assert: " + assertText);
    reportExportErrors(g_run.scenePath);
    // A failed run names no files. The summary's error is the reason when there is one, otherwise
    // the Assert text.
    printLineAlways(runSummaryLine(false, {}, secondsOfRun(), reason.empty() ? "Assert: " + assertText : reason));
}

// The files the run read and wrote, as absolute paths, in a depfile at path.
bool writeRunDepFile(const std::string& path, std::string& error)
{
    // Absolute, normalized paths let a build tool in another directory match the entries. A
    // failure either in building the text or in writing the file returns false with error set.
    DepFile file;
    for (const std::string& written : filesWritten())
        file.targets.push_back(std::filesystem::absolute(written).lexically_normal().string());
    for (const std::string& read : filesRead())
        file.prerequisites.push_back(std::filesystem::absolute(read).lexically_normal().string());
    std::string text;
    return writeDepFile(file, text, error) &&
           writeFileReplacing(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error);
}

} // namespace

std::string scenePathFromArgument(const char* argument)
{
    // At most 500 characters are copied into a zeroed 512-byte buffer, so the text stays
    // terminated. For example, "C:\a\b.scene" becomes "C:/a/b.scene".
    constexpr size_t maxLength = 500;
    char buffer[512] = {};
    std::strncpy(buffer, argument, maxLength);
    for (size_t i = 0; i < maxLength && buffer[i] != '\0'; ++i)
    {
        if (buffer[i] == '\\')
            buffer[i] = '/';
    }
    return std::string(buffer);
}

int parseGSceneFile(const char* argument)
{
    const std::string path = scenePathFromArgument(argument);
    printLine("parseGSceneFile() " + path);
    g_run.scenePath = path;
    SceneParse reader;
    // parseFile returns -1 when the scene cannot be parsed.
    if (reader.parseFile(path) == -1)
    {
        printLine("Abort! There was an error parsing the scene file!");
        // This is the reason the summary line shows for the failed run.
        g_run.firstError = reader.getError();
        // Batch tools look for the reason of every failed run beside the scene.
        clearExportErrorList();
        addError(reader.getError());
        reportExportErrors(path);
        return -1;
    }
    printLine("Done ParseFile()");
    Scene& scene = reader.getScene();
    printLine(" --------- SCENE DATA ----------- ");
    dumpNode(scene.getRoot(), 0);
    printLine(" --------- ------- ----------- ");
    // A failed export is a failed run: its texts go to the console and beside the scene.
    const bool exported = exportScene(scene, path, ProgressCallback(), -1);
    // When the export fails but lists no error, firstError stays empty and the summary points to
    // Log.txt.
    if (!exported && !getExportErrorList().empty())
        g_run.firstError = getExportErrorList().front();
    // This is called whether or not the export succeeded.
    reportExportErrors(path);
    return exported ? 0 : -1;
}

void dumpNode(const SceneNode* node, int depth)
{
    // A null node ends the recursion, including null children.
    if (!node)
        return;
    // At depth 2 the line is four spaces, then "(TypeName) name".
    printLine(std::string(2 * static_cast<size_t>(depth), ' ') + "(" + node->getTypeName()->getText() + ") " +
              node->getName());
    // Only nodes that exactKind accepts as UtilMeshNode print mesh details.
    if (const UtilMeshNode* meshNode = exactKind<UtilMeshNode>(node))
    {
        const SceneMesh* mesh = meshNode->getMesh();
        // Each link from mesh to geometry to vertex buffer may be null. Counts are printed only
        // when all three exist, and materials whenever the mesh does.
        const Geometry* geometry = mesh ? mesh->getGeometry() : nullptr;
        const VertexBuffer* vertices = geometry ? geometry->getVertexBuffer() : nullptr;
        if (vertices)
        {
            printLine("   getVertexCount: " + std::to_string(vertices->getVertexCount()));
            printLine("   getNormalCount: " + std::to_string(vertices->getNormalCount()));
            printLine("   getPositionCount: " + std::to_string(vertices->getPositionCount()));
            printLine("   getUvSetCount: " + std::to_string(vertices->getUvSetCount()));
            for (size_t i = 0; i < vertices->getUvSetCount(); ++i)
                printLine("    " + std::to_string(i) + "_getUvCount: " + std::to_string(vertices->getUvCount(i)));
        }
        if (mesh)
        {
            std::vector<Material*> materials;
            mesh->getMaterials(materials);
            for (size_t i = 0; i < materials.size(); ++i)
                printLine("      " + std::to_string(i) + "_mat: " + materials[i]->getName());
        }
    }
    for (const SceneNode* child : node->getChildren())
        dumpNode(child, depth + 1);
}

int sceneCookMain(int argc, char** argv)
{
    SceneCookOptions options;
    std::string error;
    // A wrong option exits with status 1 before any run starts.
    if (!parseSceneCookOptions(argc, argv, options, error))
    {
        std::cerr << "scenecook: " << error << "\nTry 'scenecook --help'." << std::endl;
        return 1;
    }
    // Help is checked before version. Both exit with 0 without touching any scene.
    if (options.help)
    {
        std::cout << kSceneCookUsage;
        return 0;
    }
    if (options.version)
    {
        std::cout << "scenecook " << COOK_VERSION << std::endl;
        return 0;
    }
    // Without a scene the run falls through to the messages below and exit status 1.
    if (!options.scene.empty())
    {
        // Quiet mode is set before anything of the run is printed.
        setConsoleQuiet(options.quiet);
        if (options.quiet)
            LogTarget::setConsoleLevel(LogLevel::Warning);
        std::error_code ignored;
        if (!options.logFile.empty())
        {
            // Taking the absolute path first gives a bare "run.log" the current directory as its
            // parent instead of an empty path. Directory errors are ignored.
            std::filesystem::create_directories(std::filesystem::absolute(options.logFile).parent_path(), ignored);
            LogTarget::setFileName(options.logFile);
        }
        if (!options.debugDirectory.empty())
        {
            std::filesystem::create_directories(options.debugDirectory, ignored);
            setDebugImageDirectory(options.debugDirectory);
        }
        if (!options.depFile.empty())
            std::filesystem::remove(options.depFile, ignored);  // an earlier run's is not this one's
        // The handler is installed just before the run, and g_run.scenePath is set inside
        // parseGSceneFile.
        setAssertionHandler(finishAssertedRun);
        // status is 0 or -1. On POSIX, -1 returned from main shows as exit status 255.
        int status = parseGSceneFile(options.scene.c_str());
        // The depfile is written only after a successful export. A depfile write failure turns the
        // run into a failure.
        if (status == 0 && !options.depFile.empty() && !writeRunDepFile(options.depFile, error))
        {
            g_run.firstError = options.depFile + ": " + error;
            status = -1;
        }
        // The depfile itself is no output of the export.
        std::vector<std::string> written = filesWritten();
        std::erase(written, options.depFile);
        // printLineAlways keeps the summary visible even under --quiet.
        printLineAlways(runSummaryLine(status == 0, written, secondsOfRun(), g_run.firstError));
        return status;
    }
    printLine("ERROR! not enough command line arguments!");
    printLine("Must supply filename to parse!");
    return 1;
}
