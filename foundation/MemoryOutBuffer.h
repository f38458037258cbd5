#pragma once

#include "foundation/OutBuffer.h"

// Writes into a fixed block: the caller's, or one of its own of the given size.
class MemoryOutBuffer : public OutBuffer
{
public:
    MemoryOutBuffer(void* start, size_t size);
    explicit MemoryOutBuffer(size_t size);
    ~MemoryOutBuffer() override;
    MemoryOutBuffer(const MemoryOutBuffer&) = delete;
    MemoryOutBuffer& operator=(const MemoryOutBuffer&) = delete;

    void write(const void* source, size_t count) override;
    uint64_t size() override { return static_cast<uint64_t>(m_position - m_start); }
    void flush() override {}
    uint8_t* getData() { return m_start; }
    void reset() { m_position = m_start; }

protected:
    uint8_t* m_start;
    uint8_t* m_end;
    uint8_t* m_position;
    bool m_hasAllocated;
};

// Keeps what fits and silently drops the rest; log texts are cut this way.
class TruncatingMemoryOutBuffer : public MemoryOutBuffer
{
public:
    using MemoryOutBuffer::MemoryOutBuffer;
    void write(const void* source, size_t count) override;
};
