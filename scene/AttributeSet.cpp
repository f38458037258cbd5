/*
 * Stores named attributes in a map. Setting adds a new name, or overwrites an existing value only
 * when its type matches. Getting copies a value out, and finding returns a pointer into the map or
 * null.
 */
#include "scene/AttributeSet.h"

bool AttributeSet::setAttribute(const AttributeName& name, const AttributeValue& value)
{
    auto it = m_attributes.find(name);
    if (it == m_attributes.end())
    {
        m_attributes.emplace(name, value);
        return true;
    }
    // A type clash fails without any change, so an Int attribute set with a Float stays an Int
    // with its old value.
    if (it->second.getType() != value.getType())
        return false;
    it->second = value;
    return true;
}

bool AttributeSet::getAttribute(const AttributeName& name, AttributeValue& value) const
{
    const AttributeValue* found = findAttribute(name);
    if (!found)
        return false;
    value = *found;
    return true;
}

const AttributeValue* AttributeSet::findAttribute(const AttributeName& name) const
{
    auto it = m_attributes.find(name);
    // Pointers into a std::map stay valid while other names are added.
    return it == m_attributes.end() ? nullptr : &it->second;
}
