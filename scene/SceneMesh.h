#pragma once

#include "scene/AttributeSet.h"
#include "scene/PrimitiveGroup.h"
#include "scene/SharedObject.h"

#include <string>
#include <vector>

class Geometry;
class Material;

// A mesh: one Geometry and the primitive groups that give its triangles materials.
class SceneMesh : public SharedObject, public AttributeSet
{
public:
    SceneMesh() = default;

    const std::string& getName() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    // Adds a reference to the new geometry and releases the old one.
    void setGeometry(Geometry* geometry);
    Geometry* getGeometry() const { return m_geometry; }

    // Stores a copy of the group.
    void addPrimitiveGroup(const PrimitiveGroup& group) { m_groups.push_back(group); }
    size_t getPrimitiveGroupCount() const { return m_groups.size(); }
    const PrimitiveGroup& getPrimitiveGroup(size_t i) const;
    const std::vector<PrimitiveGroup>& getPrimitiveGroups() const { return m_groups; }

    // Each distinct material of the groups once, in group order; groups without one are
    // passed over. out is cleared first.
    void getMaterials(std::vector<Material*>& out) const;

private:
    ~SceneMesh() override;

    std::string m_name;
    Geometry* m_geometry = nullptr;
    std::vector<PrimitiveGroup> m_groups;
};
