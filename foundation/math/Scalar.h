#pragma once

#include <cmath>

// Single-precision scalar functions used throughout the exporters.
inline float sinF(float a) { return std::sin(a); }
inline float cosF(float a) { return std::cos(a); }
inline float sqrtF(float a) { return std::sqrt(a); }
inline float absF(float a) { return std::fabs(a); }
