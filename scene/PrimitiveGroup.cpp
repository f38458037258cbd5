/*
 * Keeps the material reference counted across copies: the copy constructor, the assignment and the
 * destructor all go through setMaterial, so each group holds its own reference on its material.
 */
#include "scene/PrimitiveGroup.h"

#include "foundation/Assert.h"
#include "scene/Material.h"
#include "scene/SharedRef.h"

PrimitiveGroup::PrimitiveGroup(const PrimitiveGroup& other)
    : AttributeSet(other), m_name(other.m_name), m_primitives(other.m_primitives)
{
    setMaterial(other.m_material);
}

PrimitiveGroup& PrimitiveGroup::operator=(const PrimitiveGroup& other)
{
    // Self-assignment leaves the group unchanged.
    if (this != &other)
    {
        AttributeSet::operator=(other);
        m_name = other.m_name;
        m_primitives = other.m_primitives;
        setMaterial(other.m_material);
    }
    return *this;
}

PrimitiveGroup::~PrimitiveGroup()
{
    // Releases this group's reference on its material.
    clearMaterial();
}

int PrimitiveGroup::getPrimitive(size_t i) const
{
    COOK_ASSERT(i < m_primitives.size());
    return m_primitives[i];
}

void PrimitiveGroup::setMaterial(Material* material)
{
    assignShared(m_material, material);
}
