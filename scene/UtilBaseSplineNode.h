#pragma once

#include "scene/UtilGeometryNode.h"

// A curve. The scene reader produces none; the kind exists so that scenes holding one
// can be represented and dumped.
class UtilBaseSplineNode : public UtilGeometryNode
{
public:
    inline static const NodeName s_typeName{"UtilBaseSplineNode"};
    const NodeName* getTypeName() const override { return &s_typeName; }
    SharedObject* getGeometryObject() const override { return nullptr; }
};
