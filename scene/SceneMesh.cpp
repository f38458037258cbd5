/*
 * Implements mesh teardown and lookups. The destructor drops the geometry reference through
 * setGeometry, and the distinct materials are gathered from the primitive groups in order.
 */
#include "scene/SceneMesh.h"

#include "foundation/Assert.h"
#include "scene/Geometry.h"
#include "scene/SharedRef.h"

#include <algorithm>

SceneMesh::~SceneMesh()
{
    // Null releases the held geometry in the same way a replacement would.
    setGeometry(nullptr);
}

void SceneMesh::setGeometry(Geometry* geometry)
{
    assignShared(m_geometry, geometry);
}

const PrimitiveGroup& SceneMesh::getPrimitiveGroup(size_t i) const
{
    COOK_ASSERT(i < m_groups.size());
    return m_groups[i];
}

void SceneMesh::getMaterials(std::vector<Material*>& out) const
{
    out.clear();
    for (const PrimitiveGroup& group : m_groups)
    {
        Material* material = group.getMaterial();
        // A linear search keeps group order, at a cost of groups times distinct materials.
        if (material && std::find(out.begin(), out.end(), material) == out.end())
            out.push_back(material);
    }
}
