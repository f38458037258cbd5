/*
 * Builds the error list path beside the scene. At the end of a run it either deletes a stale list
 * or prints the collected errors and writes them to that path with writeErrorList.
 */
#include "export/driver/ExportErrorReport.h"

#include "export/context/ExportErrorList.h"
#include "export/context/ExportPaths.h"
#include "foundation/Console.h"

#include <filesystem>

std::string errorListPathFor(const std::string& scenePath)
{
    return sceneDirectory(scenePath) + "/" + sceneFileStem(scenePath) + ".errors.txt";
}

void reportExportErrors(const std::string& scenePath)
{
    const std::string path = errorListPathFor(scenePath);
    const ExportErrorList& errors = getExportErrorList();
    if (errors.empty())
    {
        // No file being there is the usual case, so any error from the removal is dropped.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return;
    }
    // The run's results: shown even when the console is quiet.
    printLineAlways("Export errors (" + std::to_string(errors.size()) + "), also in " + path + ":");
    for (const std::string& text : errors)
        printLineAlways(text);
    std::string error;
    // A failed write only prints a line; the function returns nothing, so the run's outcome stays
    // as it was.
    if (!writeErrorList(path, error))
        printLineAlways("Could not write the error list: " + error);
}
