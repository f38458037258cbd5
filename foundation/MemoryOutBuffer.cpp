/*
 * Fixed-size byte sinks over a caller's block or an owned one. The plain form asserts that every
 * write fits, and the truncating form keeps the part that fits.
 */
#include "foundation/MemoryOutBuffer.h"

#include "foundation/Assert.h"
#include "foundation/FormatString.h"

#include <algorithm>
#include <cstring>

MemoryOutBuffer::MemoryOutBuffer(void* start, size_t size)
    : m_start(static_cast<uint8_t*>(start)), m_end(m_start + size), m_position(m_start),
      m_hasAllocated(false)
{
}

MemoryOutBuffer::MemoryOutBuffer(size_t size)
    : m_start(new uint8_t[size]), m_end(m_start + size), m_position(m_start),
      m_hasAllocated(true)
{
}

// Only a block allocated by the size constructor is freed; a caller's block stays with the caller.
MemoryOutBuffer::~MemoryOutBuffer()
{
    if (m_hasAllocated)
        delete[] m_start;
}

void MemoryOutBuffer::write(const void* source, size_t count)
{
    COOK_ASSERT_MSG(m_position + count <= m_end,
                    formatString("m_position = %p count = %zu m_start = %p m_end = %p buffersize = %zu",
                                 static_cast<void*>(m_position), count,
                                 static_cast<void*>(m_start), static_cast<void*>(m_end),
                                 static_cast<size_t>(m_end - m_start)));
    // Skipping memcpy for zero bytes means a null source with count 0 never reaches it.
    if (count > 0)
        std::memcpy(m_position, source, count);
    m_position += count;
}

void TruncatingMemoryOutBuffer::write(const void* source, size_t count)
{
    COOK_ASSERT(m_position <= m_end);
    // With 511 bytes of room and 500 used, a 20-byte write keeps 11; after that every write keeps
    // 0.
    const size_t fits = std::min(count, static_cast<size_t>(m_end - m_position));
    if (fits > 0)
        std::memcpy(m_position, source, fits);
    m_position += fits;
}
