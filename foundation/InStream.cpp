/*
 * Zero-terminated text is read one byte at a time, and a stream owns its file buffer.
 */
#include "foundation/InStream.h"

bool InStream::readString(std::string& text)
{
    text.clear();
    char c = 0;
    while (read(&c, 1) == 1)
    {
        if (c == '\0')
            return true;
        text.push_back(c);
    }
    return false;
}

bool InStream::readCString(char* destination, size_t capacity)
{
    size_t length = 0;
    char c = 0;
    while (read(&c, 1) == 1)
    {
        if (c == '\0')
        {
            if (capacity > 0)
                destination[length] = '\0';
            return true;
        }
        // One slot is kept for the terminator: with capacity 4, "hello" stores "hel" and still
        // consumes all six bytes.
        if (length + 1 < capacity)
            destination[length++] = c;
    }
    if (capacity > 0)
        destination[length] = '\0';
    return false;
}

FileInStream::FileInStream(const std::string& path)
    : m_file(std::make_unique<FileInBuffer>(path))
{
    setBuffer(m_file.get());
}
