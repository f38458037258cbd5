/*
 * Formats each supported type as text and passes the characters, never a terminator, to the buffer
 * given at construction.
 */
#include "foundation/TextOutStream.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace
{
template <typename T>
void writeFormatted(OutBuffer* buffer, const char* format, T value)
{
    // 32 characters hold the longest 64-bit decimal with its sign, and a 64-bit pointer in "0x"
    // hex form.
    char text[32];
    const int length = std::snprintf(text, sizeof(text), format, value);
    // A negative result from snprintf, meaning an encoding error, writes nothing.
    if (length > 0)
        buffer->write(text, static_cast<size_t>(length));
}
} // namespace

TextOutStream& TextOutStream::operator<<(const char* text)
{
    // A null text writes nothing instead of being measured by strlen.
    if (text)
        m_buffer->write(text, std::strlen(text));
    return *this;
}

TextOutStream& TextOutStream::operator<<(const std::string& text)
{
    m_buffer->write(text.data(), text.size());
    return *this;
}

TextOutStream& TextOutStream::operator<<(char c)
{
    // A char is written as one character, not as its number.
    m_buffer->write(&c, 1);
    return *this;
}

TextOutStream& TextOutStream::operator<<(int value)
{
    writeFormatted(m_buffer, "%i", value);
    return *this;
}

TextOutStream& TextOutStream::operator<<(unsigned value)
{
    writeFormatted(m_buffer, "%u", value);
    return *this;
}

TextOutStream& TextOutStream::operator<<(long value)
{
    writeFormatted(m_buffer, "%li", value);
    return *this;
}

TextOutStream& TextOutStream::operator<<(unsigned long value)
{
    writeFormatted(m_buffer, "%lu", value);
    return *this;
}

TextOutStream& TextOutStream::operator<<(long long value)
{
    writeFormatted(m_buffer, "%lli", value);
    return *this;
}

TextOutStream& TextOutStream::operator<<(unsigned long long value)
{
    writeFormatted(m_buffer, "%llu", value);
    return *this;
}

TextOutStream& TextOutStream::operator<<(const void* pointer)
{
    // Lower-case hex without padding, so a null pointer prints as "0x0".
    writeFormatted(m_buffer, "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(pointer));
    return *this;
}
