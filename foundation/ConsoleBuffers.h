#pragma once

#include "foundation/OutBuffer.h"

#include <vector>

// Where the debugger copy of the log goes. Each program's main installs its platform's
// debugger output; without one the copy is dropped.
using DebuggerSink = void (*)(const char* text);
void setDebuggerSink(DebuggerSink sink);

// Collects text and hands it to the debugger sink when flushed or full.
class VsDebugBuffer : public OutBuffer
{
public:
    explicit VsDebugBuffer(size_t bufferSize);
    void write(const void* source, size_t count) override;
    uint64_t size() override { return m_written; }
    void flush() override;

private:
    std::vector<char> m_block; // bufferSize + 1 bytes, the last one keeps the terminator
    size_t m_position = 0;
    uint64_t m_written = 0;
};

// Writes to the console (standard output).
class CoutBuffer : public OutBuffer
{
public:
    void write(const void* source, size_t count) override;
    uint64_t size() override { return m_written; }
    void flush() override;
    std::string getName() override { return "cout"; }

private:
    uint64_t m_written = 0;
};

// Forwards every write and flush to each member, in the order they were added.
class BroadcastBuffer : public OutBuffer
{
public:
    void add(OutBuffer* buffer) { m_buffers.push_back(buffer); }
    void write(const void* source, size_t count) override;
    uint64_t size() override;
    void flush() override;

private:
    std::vector<OutBuffer*> m_buffers; // not owned
};
