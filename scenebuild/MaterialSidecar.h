#pragma once

#include <map>
#include <string>

// The FX file and technique of each material, by material name, from a small text file:
// one material a line, "NAME FX TECHNIQUE" (tokens separated by spaces or tabs, a token
// with spaces in double quotes); empty lines and lines starting with "#" are skipped.
struct MaterialShading
{
    std::string fx;
    std::string technique;
};

class MaterialSidecar
{
public:
    // False with a message naming the line when a line is not three tokens.
    bool parse(const std::string& text, std::string& error);
    // The entry for name, or null.
    const MaterialShading* find(const std::string& name) const;

private:
    std::map<std::string, MaterialShading> m_byName;
};
