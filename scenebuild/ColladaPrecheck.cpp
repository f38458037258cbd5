/*
 * Streams a Collada document through expat, keeping no DOM. onStart and onEnd keep a stack of open
 * node elements and the element path from the root. From these they record each node's id, its
 * nested children, its local instance_node targets, whether it sits directly under a visual_scene,
 * and the asset's unit and up axis; onText gathers the up_axis text. precheckCollada then joins
 * child and instance edges into one graph, walks it with walkNodeGraph, and refuses documents that
 * are too deep, cyclic or that expand past the limit.
 */
#include "scenebuild/ColladaPrecheck.h"

#include "scenebuild/ImportLimits.h"
#include "scenebuild/NodeGraphWalk.h"

#include <expat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace
{
struct NodeEntry
{
    std::string id;
    std::vector<size_t> children;
    std::vector<std::string> instanced;
    bool top = false; // directly below a visual scene
};

struct Reader
{
    std::vector<NodeEntry> nodes;
    // try_emplace keeps the first node seen with an id, so a later duplicate id never redirects
    // instance references.
    std::map<std::string, size_t> byId;
    std::vector<size_t> open;     // the <node> elements being read
    std::vector<std::string> path; // element names from the document root
    std::string upText;
    bool inUpAxis = false;
    bool unitSeen = false;
    ColladaFrame frame;
};

const char* attribute(const XML_Char** attributes, const char* name)
{
    for (size_t i = 0; attributes[i]; i += 2)
    {
        if (std::strcmp(attributes[i], name) == 0)
            return attributes[i + 1];
    }
    return nullptr;
}

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    Reader& reader = *static_cast<Reader*>(data);
    const std::string element = name;
    // A path of size two means the parent element is asset directly below the root, as in
    // COLLADA/asset/unit.
    const bool inAsset = reader.path.size() == 2 && reader.path[1] == "asset";
    if (element == "node")
    {
        NodeEntry entry;
        if (const char* id = attribute(attributes, "id"))
            entry.id = id;
        // A node is top when no node is open and its parent element is visual_scene.
        entry.top = reader.open.empty() && !reader.path.empty() && reader.path.back() == "visual_scene";
        reader.nodes.push_back(entry);
        const size_t index = reader.nodes.size() - 1;
        if (!reader.open.empty())
            reader.nodes[reader.open.back()].children.push_back(index);
        if (!entry.id.empty())
            reader.byId.try_emplace(entry.id, index);
        reader.open.push_back(index);
    }
    else if (element == "instance_node" && !reader.open.empty())
    {
        const char* url = attribute(attributes, "url");
        // Only local references of the form "#id" become edges; url + 1 drops the '#'.
        if (url && url[0] == '#')
            reader.nodes[reader.open.back()].instanced.push_back(url + 1);
    }
    else if (element == "unit" && inAsset && !reader.unitSeen)
    {
        // Only the first unit element counts, even when its meter value is rejected below.
        reader.unitSeen = true;
        const char* meter = attribute(attributes, "meter");
        const float value = meter ? std::strtof(meter, nullptr) : 0.0f;
        // A missing, unparsable, non-positive or huge meter keeps the default of 1.
        if (value > 0 && value < 1e6f)
            reader.frame.metresPerUnit = value;
    }
    else if (element == "up_axis" && inAsset)
        reader.inUpAxis = true;
    // The element is pushed only after the checks above, so path.back() is still the parent while
    // they run.
    reader.path.push_back(element);
}

void XMLCALL onEnd(void* data, const XML_Char* name)
{
    Reader& reader = *static_cast<Reader*>(data);
    if (std::strcmp(name, "node") == 0 && !reader.open.empty())
        reader.open.pop_back();
    if (std::strcmp(name, "up_axis") == 0 && reader.inUpAxis)
    {
        reader.inUpAxis = false;
        // Whitespace is dropped and letters uppercased: " y_up " becomes "Y_UP" and sets 'y'. Any
        // other text keeps the default.
        std::string text;
        for (char c : reader.upText)
        {
            if (!std::isspace(static_cast<unsigned char>(c)))
                text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if (text == "X_UP" || text == "Y_UP" || text == "Z_UP")
            reader.frame.upAxis = static_cast<char>(std::tolower(text[0]));
    }
    if (!reader.path.empty())
        reader.path.pop_back();
}

void XMLCALL onText(void* data, const XML_Char* text, int length)
{
    Reader& reader = *static_cast<Reader*>(data);
    // Text gathering stops once 64 characters are held.
    if (reader.inUpAxis && reader.upText.size() < 64)
        reader.upText.append(text, static_cast<size_t>(std::min(length, 64)));
}

std::string nameOf(const NodeEntry& node)
{
    return node.id.empty() ? std::string("a node without id") : "node \"" + node.id + "\"";
}
} // namespace

bool precheckCollada(std::span<const char> bytes, ColladaFrame& frame, std::string& error)
{
    Reader reader;
    std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate(nullptr), XML_ParserFree);
    // When no parser can be created, the check is skipped and the document passes.
    if (!parser)
        return true;
    XML_SetUserData(parser.get(), &reader);
    XML_SetElementHandler(parser.get(), onStart, onEnd);
    XML_SetCharacterDataHandler(parser.get(), onText);
    // A size beyond INT32_MAX cannot be passed as expat's int length. That case and any parse
    // error pass, leaving the importer to report.
    if (bytes.size() > static_cast<size_t>(INT32_MAX) ||
        XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), 1) != XML_STATUS_OK)
        return true;
    // The frame is handed out only after a complete parse.
    frame = reader.frame;

    // Depth and expanded size of every node, children and instanced nodes alike; each
    // node's edges are walked last first.
    const size_t count = reader.nodes.size();
    std::vector<std::vector<size_t>> edges(count);
    for (size_t n = 0; n < count; ++n)
    {
        edges[n] = reader.nodes[n].children;
        for (const std::string& id : reader.nodes[n].instanced)
        {
            auto found = reader.byId.find(id);
            if (found != reader.byId.end())
                edges[n].push_back(found->second);
        }
        std::reverse(edges[n].begin(), edges[n].end());
    }
    NodeGraphShape shape;
    // SIZE_MAX means the walk found no cycle.
    size_t cycleAt = SIZE_MAX;
    size_t total = 0;
    const bool walked = walkNodeGraph(edges, shape, cycleAt, [&](size_t start) {
        if (shape.depth[start] > MaxNodeDepth)
        {
            error = nameOf(reader.nodes[start]) + " has nodes nested or instanced more than " +
                    std::to_string(MaxNodeDepth) + " deep";
            return false;
        }
        if (reader.nodes[start].top)
            total = std::min(total + shape.expanded[start], MaxExpandedNodes + 1);
        return true;
    });
    if (cycleAt != SIZE_MAX)
        error = nameOf(reader.nodes[cycleAt]) + " instances itself through instance_node (a cycle)";
    if (!walked)
        return false;
    // The total is checked only after the whole graph has been walked.
    if (total > MaxExpandedNodes)
    {
        error = "instance_node would grow the scene past " + std::to_string(MaxExpandedNodes) + " nodes";
        return false;
    }
    return true;
}
