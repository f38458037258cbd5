#pragma once

#include "maxplugin/exportdb/ExportDatabaseFile.h"

#include <cstdint>
#include <string>
#include <vector>

// Tells a batch exporter which source files changed since their last export: a table
// of source files (relative to a source root) with the modification time each had when
// it was exported, and the list of changed files from the last gather. Names are
// compared ignoring case. Paths are in the scripts' form (see ScriptPath.h).
class ExportDatabase
{
public:
    // Empties the table and the changed list; the gather settings stay. 0.
    int reset();
    // Replaces the table by the file's entries: 0, or -1 when the file cannot be read
    // or is not a version-2 database whose counts fit its size (the table stays).
    int load(const std::string& fileName);
    // Writes the table: 0, or -1 when the file cannot be written (an old file stays).
    int save(const std::string& fileName) const;
    // srcPath and destPath are a directory, a separator and one more character
    // (normally "art\*"): the roots are the paths without their last character and
    // srcPath is the search pattern of the top source directory. srcExts holds
    // "|"-separated file-name patterns ("*.max"), destExts "|"-separated suffixes
    // (".staticmesh") of the output files. 0, or -1 (nothing changed) when a path is
    // longer than 500 characters or a piece longer than a split keeps.
    int setGatherInfo(const std::string& srcPath, const std::string& destPath, const std::string& srcExts,
                      const std::string& destExts);
    // Lists the source files of every source pattern and keeps those that changed: no
    // output file for any destination suffix, no table entry, or a time that differs
    // from the source file's. The number of changed files.
    int gatherInfo();
    int getChangedFileCount() const;
    // Changed file index (from 0), or "" when index is not below the count (also when
    // it is negative).
    std::string getChangedFilename(int32_t index) const;
    // Records name with the modification time of the file fullPath: 0, or -1 (nothing
    // recorded) when name or fullPath is longer than 500 characters.
    int addEntryEx(const std::string& name, const std::string& fullPath);
    // Records name with the modification time of source root + name: 0 or -1 as above.
    int addEntry(const std::string& name);

    const std::vector<ExportDatabaseEntry>& entries() const { return m_entries; }

private:
    ExportDatabaseEntry* findEntry(const std::string& name);
    bool outputExists(const std::string& relativeName) const;
    std::string sourceRoot() const;

    std::vector<ExportDatabaseEntry> m_entries;
    std::vector<std::string> m_changedFiles;
    std::string m_srcPath;
    std::string m_destPath;
    std::vector<std::string> m_srcExts;
    std::vector<std::string> m_destExts;
};
