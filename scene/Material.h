#pragma once

#include "scene/AttributeSet.h"
#include "scene/ShadingChannel.h"
#include "scene/SharedObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// A value bound to one shading channel of a material. Copied materials get clones.
class MaterialParameter
{
public:
    virtual ~MaterialParameter() = default;
    virtual std::unique_ptr<MaterialParameter> clone() const = 0;
};

// A material of the scene. The scene reader fills its attributes from the material
// file ("kelo_FxFileName", "kelo_FxTexture%d", "kelo_TechniqueName",
// "kelo_NumFxTextures") and marks it as coming from that file; it adds no parameters.
class Material : public SharedObject, public AttributeSet
{
public:
    Material() = default;
    // A copy with a count of one, its parameters cloned.
    static Material* copyOf(const Material& other);

    const std::string& getName() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    void setFromMaterialFile(bool fromFile) { m_fromMaterialFile = fromFile; }
    bool isFromMaterialFile() const { return m_fromMaterialFile; }

    // Materials made earlier have lower numbers (copies are new materials): exporters
    // list a mesh's materials in the order the scene made them.
    uint64_t getCreationNumber() const { return m_creationNumber; }

    // Replaces (and deletes) a previous parameter of the channel.
    void setParameter(ShadingChannel channel, std::unique_ptr<MaterialParameter> parameter);
    void removeParameter(ShadingChannel channel);
    // Null when the channel has none.
    const MaterialParameter* getParameter(ShadingChannel channel) const;

private:
    ~Material() override = default;

    std::string m_name;
    std::map<ShadingChannel, std::unique_ptr<MaterialParameter>> m_parameters;
    bool m_fromMaterialFile = false;
    inline static uint64_t s_createdCount = 0;
    uint64_t m_creationNumber = s_createdCount++;
};
