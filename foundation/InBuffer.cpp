/*
 * Two byte sources share one rule: a read either copies every byte asked for and moves the
 * position, or fails and changes nothing. The file source keeps its own position against the file
 * size, and the memory source indexes into a span.
 */
#include "foundation/InBuffer.h"

#include <algorithm>
#include <limits>
#include <cstring>

FileInBuffer::FileInBuffer(const std::string& path) : m_file(path), m_name(path)
{
}

int FileInBuffer::read(void* destination, size_t count)
{
    // Checking the length first means a short read never consumes part of the data.
    if (!m_file.isOpen() || count > remaining())
        return 0;
    // A zero-byte request succeeds without calling fread, which would report zero items.
    if (count == 0)
        return 1;
    if (std::fread(destination, count, 1, m_file.handle()) != 1)
        return 0;
    m_position += count;
    return 1;
}

uint64_t FileInBuffer::remaining()
{
    // When the position is past the file's current size this gives zero rather than a
    // wrapped-around value.
    return m_file.size() > m_position ? m_file.size() - m_position : 0;
}

void FileInBuffer::skip(uint64_t count)
{
    if (!m_file.isOpen())
        return;
    // Forward from where the reads stopped, in steps that fit a long.
    uint64_t left = std::min(count, remaining());
    m_position += left;
    while (left > 0)
    {
        const uint64_t step = std::min<uint64_t>(left, std::numeric_limits<long>::max());
        std::fseek(m_file.handle(), static_cast<long>(step), SEEK_CUR);
        left -= step;
    }
}

MemoryInBuffer::MemoryInBuffer(std::span<const uint8_t> bytes, std::string name)
    : m_bytes(bytes), m_name(std::move(name))
{
}

int MemoryInBuffer::read(void* destination, size_t count)
{
    if (count > remaining())
        return 0;
    if (count > 0)
        std::memcpy(destination, m_bytes.data() + m_position, count);
    m_position += count;
    return 1;
}

void MemoryInBuffer::skip(uint64_t count)
{
    m_position += static_cast<size_t>(std::min(count, remaining()));
}
