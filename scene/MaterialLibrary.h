#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One material of a material file.
struct GsMaterial
{
    int id = 0;
    std::string name;
    std::string fxFileName;
    std::string techniqueName;
    std::vector<std::string> textures;
};

// The material file beside a scene file: the scene path with its extension replaced by
// "material". The extension starts at the last "." that is not the first character
// (the search does not stop at "/"); a path without one is returned unchanged.
std::string materialFileName(const std::string& scenePath);

// The parsed material file: per object (mesh0, mesh1, ...) the materials of its MAT
// lines. Equal materials (same id; name, fx, technique and every texture equal ignoring
// case) share one GsMaterial.
class MaterialLibrary
{
public:
    // Parses a whole file; the text ends at its end or at a zero byte. Prints
    // "Num Materials: " with the number of distinct materials.
    void parse(std::string_view text);

    size_t getObjectCount() const { return m_objectNames.size(); }
    const std::string& getObjectName(size_t i) const { return m_objectNames.at(i); }
    const std::vector<const GsMaterial*>& getMaterials(size_t i) const { return m_objectMaterials.at(i); }
    size_t getDistinctMaterialCount() const { return m_distinct.size(); }
    // The first object whose name equals name ignoring case, or -1.
    int findObject(const std::string& name) const;

private:
    void finishMaterial(GsMaterial& pending);

    std::vector<std::string> m_objectNames;
    std::vector<std::vector<const GsMaterial*>> m_objectMaterials;
    std::vector<std::unique_ptr<GsMaterial>> m_distinct;
    std::unordered_map<std::string, const GsMaterial*> m_distinctByKey;
    std::unordered_map<std::string, int> m_firstObjectByName; // lower-cased names
};
