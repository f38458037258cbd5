#pragma once

#include "scene/AttributeSet.h"

#include <string>
#include <vector>

class Material;

// Primitives (indices into the geometry's primitive buffer) drawn with one material.
// A value type: a copy holds its own reference on the material.
class PrimitiveGroup : public AttributeSet
{
public:
    PrimitiveGroup() = default;
    PrimitiveGroup(const PrimitiveGroup& other);
    PrimitiveGroup& operator=(const PrimitiveGroup& other);
    ~PrimitiveGroup() override;

    const std::string& getName() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    void addPrimitive(int index) { m_primitives.push_back(index); }
    size_t getPrimitiveCount() const { return m_primitives.size(); }
    int getPrimitive(size_t i) const;
    const std::vector<int>& getPrimitives() const { return m_primitives; }
    void clearPrimitives() { m_primitives.clear(); }

    // Adds a reference to the new material and releases the old one.
    void setMaterial(Material* material);
    void clearMaterial() { setMaterial(nullptr); }
    Material* getMaterial() const { return m_material; }

private:
    std::string m_name;
    std::vector<int> m_primitives;
    Material* m_material = nullptr;
};
