/*
 * Keeps the export table, the gather settings and the changed list, and moves the table to and
 * from disk through ExportDatabaseFile. setGatherInfo stores the roots and patterns that
 * gatherInfo and addEntry read, so it must run before them. gatherInfo lists the source files with
 * listSourceTree and keeps as changed those with no output file or with a recorded time that
 * differs from the current one. addEntryEx records the times that later gathers compare against.
 * Every path goes through hostPath before it reaches the file system.
 */
#include "maxplugin/exportdb/ExportDatabase.h"

#include "foundation/FileCommit.h"
#include "foundation/StringUtil.h"
#include "maxplugin/exportdb/SourceTreeListing.h"
#include "maxplugin/scriptfiles/ScriptPath.h"
#include "maxplugin/scriptfiles/ScriptText.h"
#include "maxplugin/scriptfiles/TextSplit.h"
#include "platform/os/FileTimes.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{

// srcPath, destPath, name or fullPath arguments longer than this are rejected with -1.
constexpr size_t kMaxPathLength = 500;

std::string withoutLastCharacter(const std::string& path)
{
    // Example: art\* becomes art\, the root that relative names are appended to.
    return path.empty() ? path : path.substr(0, path.size() - 1);
}

// The name without its extension: cut at the last "." of the file name (not of a
// directory above it), unless the file name begins with it.
std::string extensionlessName(const std::string& name)
{
    // Example: a.b\mesh gives fileStart 4 and dot 1, so nothing is cut; dir\.cfg has its dot at
    // fileStart and keeps its name whole.
    const size_t fileStart = name.find_last_of("\\/") + 1; // npos + 1 == 0
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot <= fileStart)
        return name;
    return name.substr(0, dot);
}

uint32_t scriptFileTime(const std::string& path)
{
    return modificationTime32(hostPath(path));
}

} // namespace

int ExportDatabase::reset()
{
    m_entries.clear();
    m_changedFiles.clear();
    return 0;
}

int ExportDatabase::load(const std::string& fileName)
{
    std::ifstream file(hostPath(fileName), std::ios::binary);
    if (!file)
        return -1;
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::string error;
    // The decoder's error text is dropped; scripts see only -1.
    return readExportDatabase(bytes, m_entries, error) ? 0 : -1;
}

int ExportDatabase::save(const std::string& fileName) const
{
    std::string error;
    return writeFileReplacing(hostPath(fileName), writeExportDatabase(m_entries), error) ? 0 : -1;
}

int ExportDatabase::setGatherInfo(const std::string& srcPath, const std::string& destPath,
                                  const std::string& srcExts, const std::string& destExts)
{
    std::vector<std::string> sourcePatterns;
    std::vector<std::string> destinationSuffixes;
    // Both splits run before any member is assigned, so a failure leaves every earlier setting in
    // place.
    if (srcPath.size() > kMaxPathLength || destPath.size() > kMaxPathLength ||
        !splitText(srcExts, "|", sourcePatterns) || !splitText(destExts, "|", destinationSuffixes))
        return -1;
    m_srcPath = srcPath;
    m_destPath = destPath;
    m_srcExts = std::move(sourcePatterns);
    m_destExts = std::move(destinationSuffixes);
    return 0;
}

int ExportDatabase::gatherInfo()
{
    m_changedFiles.clear();
    const std::string root = sourceRoot();
    for (const std::string& pattern : m_srcExts)
    {
        for (const std::string& name : listSourceTree(m_srcPath, root, pattern))
        {
            // findEntry is consulted only when an output exists, so a file with no output counts
            // as changed even if the table holds its time.
            const ExportDatabaseEntry* entry = outputExists(name) ? findEntry(name) : nullptr;
            if (!entry || entry->time != scriptFileTime(root + name))
                m_changedFiles.push_back(name);
        }
    }
    return static_cast<int>(m_changedFiles.size());
}

int ExportDatabase::getChangedFileCount() const
{
    return static_cast<int>(m_changedFiles.size());
}

std::string ExportDatabase::getChangedFilename(int32_t index) const
{
    const auto i = static_cast<uint32_t>(index);
    // The cast turns a negative index into a large unsigned value (-1 becomes 4294967295), so one
    // comparison rejects both ends.
    return i < m_changedFiles.size() ? scriptText(m_changedFiles[i]) : "";
}

int ExportDatabase::addEntryEx(const std::string& name, const std::string& fullPath)
{
    if (name.size() > kMaxPathLength || fullPath.size() > kMaxPathLength)
        return -1;
    // A name that matches an existing entry ignoring case only updates that entry's time and keeps
    // the spelling already stored.
    const uint32_t time = scriptFileTime(fullPath);
    if (ExportDatabaseEntry* entry = findEntry(name))
        entry->time = time;
    else
        m_entries.push_back({name, time});
    return 0;
}

int ExportDatabase::addEntry(const std::string& name)
{
    return addEntryEx(name, sourceRoot() + name);
}

ExportDatabaseEntry* ExportDatabase::findEntry(const std::string& name)
{
    for (ExportDatabaseEntry& entry : m_entries)
    {
        if (equalsIgnoreCase(entry.name, name))
            return &entry;
    }
    return nullptr;
}

bool ExportDatabase::outputExists(const std::string& relativeName) const
{
    // Example: destPath out\* and name sub\a.max give the stem out\sub\a, which is tested with
    // each suffix; a file-system error counts as no file.
    const std::string stem = withoutLastCharacter(m_destPath) + extensionlessName(relativeName);
    for (const std::string& suffix : m_destExts)
    {
        std::error_code error;
        if (std::filesystem::exists(hostPath(stem + suffix), error))
            return true;
    }
    return false;
}

std::string ExportDatabase::sourceRoot() const
{
    return withoutLastCharacter(m_srcPath);
}
