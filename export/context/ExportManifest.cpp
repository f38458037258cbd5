/*
 * Collects the paths an export produces or references into one process-wide set, cut below the
 * data tree, and writes them sorted, one per CRLF-ended line.
 */
#include "export/context/ExportManifest.h"

#include "export/context/TextLines.h"
#include "foundation/FileCommit.h"
#include "foundation/StringUtil.h"

namespace
{
ExportManifest g_manifest;
} // namespace

const ExportManifest& getExportManifest()
{
    return g_manifest;
}

void clearExportManifest()
{
    g_manifest.clear();
}

namespace
{

void insertBelowDataTree(std::string entry)
{
    static const std::string dataTree = "rawdata/";
    // The search runs on a lower-cased copy, so "RawData/" matches too, while the erase acts on
    // entry with its own case: "C:/Game/RawData/Tex/A.dds" becomes "Tex/A.dds".
    const size_t found = toLowerCopy(entry).find(dataTree);
    if (found != std::string::npos)
        entry.erase(0, found + dataTree.size());
    g_manifest.insert(std::move(entry));
}

} // namespace

void addToManifest(const std::string& path)
{
    // Lower-casing first makes mesh paths that differ only in case one set entry.
    insertBelowDataTree(toLowerCopy(path));
}

void addTextureToManifest(const std::string& path)
{
    insertBelowDataTree(path);
}

bool writeManifest(const std::string& path, std::string& error)
{
    const std::string text = joinLinesCrLf(g_manifest);
    return writeFileReplacing(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error);
}
