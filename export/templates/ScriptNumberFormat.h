#pragma once

#include "foundation/math/Vector3.h"

#include <string>

// A vector as the object template scripts write it: "x/y/z", each component "0" when
// its magnitude is below 0.001, otherwise with four decimals ("1.5000").
std::string formatScriptVector(const Vector3& v);
