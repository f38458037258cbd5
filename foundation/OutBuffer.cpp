/*
 * Byte sinks for a file, a growing vector and a string. The file sink records failures rather than
 * reporting them on each call.
 */
#include "foundation/OutBuffer.h"

FileOutBuffer::FileOutBuffer(const std::string& path) : m_file(path), m_name(path)
{
}

void FileOutBuffer::write(const void* source, size_t count)
{
    // Without the zero-count guard, fwrite would return 0 items and mark the buffer failed.
    if (!m_file.isOpen() || count == 0)
        return;
    // m_failed is never cleared, so isOk stays false after one short write.
    if (std::fwrite(source, count, 1, m_file.handle()) != 1)
        m_failed = true;
    else
        m_written += count;
}

uint64_t FileOutBuffer::size()
{
    return m_file.isOpen() ? m_written : 0;
}

void FileOutBuffer::flush()
{
    if (m_file.isOpen() && std::fflush(m_file.handle()) != 0)
        m_failed = true;
}

void VectorOutBuffer::write(const void* source, size_t count)
{
    const auto* bytes = static_cast<const uint8_t*>(source);
    m_bytes.insert(m_bytes.end(), bytes, bytes + count);
}

void StringOutBuffer::write(const void* source, size_t count)
{
    m_text.append(static_cast<const char*>(source), count);
}
