/*
 * Turns a vector into the scripts' "x/y/z" text, writing "0" for any component whose magnitude is
 * below 0.001.
 */
#include "export/templates/ScriptNumberFormat.h"

#include "foundation/FormatString.h"

#include <cmath>

namespace
{

std::string component(float value)
{
    if (std::fabs(value) < 0.001f)
        return "0";
    return formatFixed(value, 4);
}

} // namespace

std::string formatScriptVector(const Vector3& v)
{
    return component(v.x) + "/" + component(v.y) + "/" + component(v.z);
}
