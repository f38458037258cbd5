/*
 * Implements copying and the per-channel parameter map of a material. Each channel owns at most
 * one parameter through a unique pointer, and a copy clones every parameter, so no two materials
 * share one.
 */
#include "scene/Material.h"

Material* Material::copyOf(const Material& other)
{
    Material* copy = new Material();
    // Copies the attribute base only; the new material keeps the fresh creation number its
    // construction gave it.
    static_cast<AttributeSet&>(*copy) = other;
    copy->m_name = other.m_name;
    copy->m_fromMaterialFile = other.m_fromMaterialFile;
    for (const auto& [channel, parameter] : other.m_parameters)
        copy->m_parameters.emplace(channel, parameter->clone());
    return copy;
}

void Material::setParameter(ShadingChannel channel, std::unique_ptr<MaterialParameter> parameter)
{
    // Assigning over an existing entry deletes the old parameter. A null pointer is stored as an
    // entry too, and getParameter then returns null for it.
    m_parameters[channel] = std::move(parameter);
}

void Material::removeParameter(ShadingChannel channel)
{
    m_parameters.erase(channel);
}

const MaterialParameter* Material::getParameter(ShadingChannel channel) const
{
    auto it = m_parameters.find(channel);
    return it == m_parameters.end() ? nullptr : it->second.get();
}
