#include "foundation/InBuffer.h"

#include <algorithm>
#include <cstring>

FileInBuffer::FileInBuffer(const std::string& path) : m_file(path), m_name(path)
{
}

int FileInBuffer::read(void* destination, size_t count)
{
    if (!m_file.isOpen() || count > remaining())
        return 0;
    if (count == 0)
        return 1;
    if (std::fread(destination, count, 1, m_file.handle()) != 1)
        return 0;
    m_position += count;
    return 1;
}

uint64_t FileInBuffer::remaining()
{
    return m_file.size() > m_position ? m_file.size() - m_position : 0;
}

void FileInBuffer::skip(uint64_t count)
{
    if (!m_file.isOpen())
        return;
    m_position += std::min(count, remaining());
    std::fseek(m_file.handle(), static_cast<long>(m_position), SEEK_SET);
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
