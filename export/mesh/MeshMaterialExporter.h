#pragma once

#include "export/mesh/MaterialDrawRecord.h"

#include <memory>
#include <string>
#include <vector>

class OutStream;

// The materials of one LOD as the mesh file's material block holds them: effect file,
// technique, textures and the vertex and index ranges each material draws.
class MeshMaterialExporter
{
public:
    struct Entry
    {
        std::string name;
        std::string shaderFile;  // "kelo_FxFileName"
        std::string technique;  // "kelo_TechniqueName", rewritten per kind when written
        std::vector<std::string> textures;  // "kelo_FxTexture0" ...; an empty one is written as "default.dds"
        MaterialDrawRecord record;
    };

    // One entry per draw record, in record order. Null, with "This geometry has no
    // materials" in the error list, when there are no records.
    static std::unique_ptr<MeshMaterialExporter> create(const std::vector<MaterialDrawRecord>& records);

    size_t getEntryCount() const { return m_entries.size(); }
    const Entry& getEntry(size_t index) const { return m_entries[index]; }
    // The mesh file writer makes the ranges global and fills the bounds.
    Entry& getEntry(size_t index) { return m_entries[index]; }

    // The material block; the texture paths go into the manifest (the specular lookup
    // texture excepted).
    void write(OutStream& out) const;

private:
    std::vector<Entry> m_entries;
};
