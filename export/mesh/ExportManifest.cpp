/*
 * Collects output file paths into one global manifest, lower-cased and cut to the part after
 * "rawdata/". It writes them as CRLF-separated lines, replacing the file at the given path.
 */
#include "export/mesh/ExportManifest.h"

#include "export/mesh/TextLines.h"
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

void addToManifest(const std::string& path)
{
    static const std::string dataTree = "rawdata/";
    std::string entry = toLowerCopy(path);
    // The first "rawdata/" counts: "Mod/RawData/Objects/a.sm" becomes "objects/a.sm"; paths
    // without it stay whole.
    const size_t found = entry.find(dataTree);
    if (found != std::string::npos)
        entry.erase(0, found + dataTree.size());
    g_manifest.insert(std::move(entry));
}

bool writeManifest(const std::string& path, std::string& error)
{
    const std::string text = joinLinesCrLf(g_manifest);
    return writeFileReplacing(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error);
}
