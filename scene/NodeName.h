#pragma once

#include <string>

// A node's name. Every node kind also keeps one static NodeName with its type name;
// kind tests compare the addresses of those objects.
class NodeName
{
public:
    NodeName() = default;
    explicit NodeName(std::string text) : m_text(std::move(text)) {}

    const std::string& getText() const { return m_text; }
    void setText(std::string text) { m_text = std::move(text); }

private:
    std::string m_text;
};
