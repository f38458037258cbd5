#pragma once

// Little-endian reads over a file image that never pass its end.

#include <cstdint>
#include <cstring>
#include <span>
#include <string>

class ByteCursor
{
public:
    explicit ByteCursor(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    size_t position() const { return m_position; }
    uint64_t remaining() const { return m_bytes.size() - m_position; }

    // Values as they lie in the file (little-endian, as on the machines we run on).
    template <typename T>
    bool read(T& value)
    {
        if (remaining() < sizeof(T))
            return false;
        std::memcpy(&value, m_bytes.data() + m_position, sizeof(T));
        m_position += sizeof(T);
        return true;
    }

    bool skip(uint64_t count)
    {
        if (remaining() < count)
            return false;
        m_position += static_cast<size_t>(count);
        return true;
    }

    // The next count bytes, which stay in the image.
    bool take(uint64_t count, std::span<const uint8_t>& out)
    {
        if (remaining() < count)
            return false;
        out = m_bytes.subspan(m_position, static_cast<size_t>(count));
        m_position += static_cast<size_t>(count);
        return true;
    }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_position = 0;
};
