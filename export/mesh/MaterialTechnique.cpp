/*
 * Builds the technique a material is written with by matching lower-cased parts of its name
 * against fixed lists, one set of rules per export type.
 */
#include "export/mesh/MaterialTechnique.h"

#include "export/mesh/MaterialDrawRecord.h"
#include "foundation/StringUtil.h"

namespace
{
struct Flag
{
    const char* part;  // looked for in the lower-cased name
    const char* word;  // appended to the technique
};

void appendFlags(std::string& technique, const std::string& name, std::initializer_list<Flag> flags)
{
    for (const Flag& flag : flags)
    {
        // Each matching flag is appended in list order, without separators.
        if (name.find(flag.part) != std::string::npos)
            technique += flag.word;
    }
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}
} // namespace

std::string writtenTechnique(ExportType type, const std::string& materialName, const std::string& technique,
                             int32_t alphaMode)
{
    const std::string name = toLowerCopy(materialName);
    switch (type)
    {
    case ExportType::SkinnedMesh:
    {
        // The name keeps its original case.
        std::string result = contains(name, "tangent") || contains(name, "humanskin") ? materialName : "";
        appendFlags(result, name,
                    {{"alpha_test", "Alpha_Test"}, {"envmap", "EnvMap"}, {"colormapgloss", "ColormapGloss"}});
        return result;
    }
    case ExportType::BundledMesh:
    case ExportType::MeshParticleMesh:
    {
        std::string result;
        appendFlags(result, name, {{"animateduv", "AnimatedUV"}});
        // The longest is tested first, since "alpha" is in the other two. "Alpha_One_EnvMap" gives
        // "Alpha_One" and then "EnvMap", making "Alpha_OneEnvMap".
        if (contains(name, "alpha_test"))
            result += "Alpha_Test";
        else if (contains(name, "alpha_one"))
            result += "Alpha_One";
        else if (contains(name, "alpha"))
            result += "Alpha";
        appendFlags(result, name,
                    {{"envmap", "EnvMap"}, {"colormapgloss", "ColormapGloss"}, {"cockpit", "Cockpit"},
                     {"nohemilight", "NoHemiLight"}});
        return result;
    }
    default:
        // Other types keep the material file's technique unless the material is alpha blended.
        return alphaMode == AlphaBlended ? materialName : technique;
    }
}
