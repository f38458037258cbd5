#pragma once

#include <cstdint>
#include <string>

class Material;

// A material's attributes as the exporters read them: the name compared ignoring case,
// the stored value converted to the type asked for.

// The attribute as text; empty when absent.
std::string textAttribute(const Material& material, const std::string& name);
// The attribute as a number; 0 when absent.
int32_t intAttribute(const Material& material, const std::string& name);
