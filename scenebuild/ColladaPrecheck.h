#pragma once

#include <span>
#include <string>

// What a Collada document states about its frame.
struct ColladaFrame
{
    float metresPerUnit = 1;
    char upAxis = 'y'; // 'x', 'y' or 'z'
};

// Reads a Collada document (UTF-8, or UTF-16 with a byte-order mark) as a stream and
// checks what the importer would recurse on without limit: nodes nested or instanced
// deeper than MaxNodeDepth, instance_node references that form a cycle, and instancing
// that would grow the scene past MaxExpandedNodes. frame receives the asset's unit and up
// axis. True when the document passes or is not XML the check can read (the importer
// then says what is wrong); false with a message otherwise.
bool precheckCollada(std::span<const char> bytes, ColladaFrame& frame, std::string& error);
