/*
 * Implements three OutBuffer sinks. VsDebugBuffer gathers bytes in a fixed block and passes each
 * full or flushed block, null-terminated, to the installed debugger sink. CoutBuffer writes
 * straight to standard output. BroadcastBuffer forwards writes and flushes to its members. The
 * first two count every byte written, whether or not anything receives it.
 */
#include "foundation/ConsoleBuffers.h"

#include "foundation/Assert.h"

#include <algorithm>
#include <cstring>
#include <iostream>

namespace
{

DebuggerSink g_debuggerSink = nullptr;

} // namespace

void setDebuggerSink(DebuggerSink sink)
{
    g_debuggerSink = sink;
}

VsDebugBuffer::VsDebugBuffer(size_t bufferSize)
{
    COOK_ASSERT(bufferSize > 0);
    // One byte past bufferSize stays free so flush can terminate a full block; bufferSize 4 gives
    // a 5-byte block.
    m_block.assign(bufferSize + 1, '\0');
}

void VsDebugBuffer::write(const void* source, size_t count)
{
    const char* text = static_cast<const char*>(source);
    const size_t capacity = m_block.size() - 1;
    while (count > 0)
    {
        COOK_ASSERT(m_position < capacity);
        // Copies as much as fits: with capacity 4, position 3 and count 5, one byte fills and
        // flushes the block, then four more fill and flush it again.
        const size_t part = std::min(count, capacity - m_position);
        std::memcpy(m_block.data() + m_position, text, part);
        m_position += part;
        m_written += part;
        text += part;
        count -= part;
        if (m_position == capacity)
            flush();
    }
}

void VsDebugBuffer::flush()
{
    COOK_ASSERT(m_position <= m_block.size() - 1);
    if (m_position == 0)
        return;
    m_block[m_position] = '\0';
    if (g_debuggerSink != nullptr)
        g_debuggerSink(m_block.data());
    m_position = 0;
}

void CoutBuffer::write(const void* source, size_t count)
{
    std::cout.write(static_cast<const char*>(source), static_cast<std::streamsize>(count));
    m_written += count;
}

void CoutBuffer::flush()
{
    std::cout.flush();
}

void BroadcastBuffer::write(const void* source, size_t count)
{
    for (OutBuffer* buffer : m_buffers)
        buffer->write(source, count);
}

uint64_t BroadcastBuffer::size()
{
    COOK_ASSERT(!m_buffers.empty());
    // The first member's count stands for all members.
    return m_buffers.front()->size();
}

void BroadcastBuffer::flush()
{
    for (OutBuffer* buffer : m_buffers)
        buffer->flush();
}
