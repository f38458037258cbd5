/*
 * Reads material attributes by name, ignoring case, and converts whatever type is stored into the
 * one asked for.
 */
#include "export/mesh/MaterialAttributes.h"

#include "foundation/FormatString.h"
#include "foundation/StringUtil.h"
#include "scene/Material.h"

#include <cstdlib>

namespace
{

const AttributeValue* findIgnoringCase(const Material& material, const std::string& name)
{
    // The first match in the attributes' iteration order is used.
    for (const auto& [key, value] : material.getAttributes())
    {
        if (equalsIgnoreCase(key, name))
            return &value;
    }
    return nullptr;
}

} // namespace

std::string textAttribute(const Material& material, const std::string& name)
{
    const AttributeValue* value = findIgnoringCase(material, name);
    std::string text;
    int32_t number = 0;
    float real = 0;
    // Each getter is tried in turn, and the first that succeeds decides the conversion.
    if (!value || value->getString(text))
        return text;
    if (value->getInt(number))
        return std::to_string(number);
    if (value->getFloat(real))
        return formatGeneral(real);
    return text;
}

int32_t intAttribute(const Material& material, const std::string& name)
{
    const AttributeValue* value = findIgnoringCase(material, name);
    int32_t number = 0;
    float real = 0;
    std::string text;
    if (!value || value->getInt(number))
        return number;
    if (value->getFloat(real))
        return real > -2147483520.0f && real < 2147483520.0f ? static_cast<int32_t>(real) : 0;
    if (value->getString(text))
        return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
    return 0;
}
