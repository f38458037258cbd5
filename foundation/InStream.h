#pragma once

#include "foundation/InBuffer.h"

#include <memory>
#include <string>
#include <type_traits>

// Reads typed values as they lie in memory: little-endian, packed.
class InStream
{
public:
    explicit InStream(InBuffer* buffer = nullptr) : m_buffer(buffer) {}
    virtual ~InStream() = default;

    virtual void setBuffer(InBuffer* buffer) { m_buffer = buffer; }
    virtual InBuffer* getBuffer() { return m_buffer; }
    // 1 when all count bytes were read, 0 (destination untouched) otherwise.
    virtual int read(void* destination, size_t count) { return m_buffer->read(destination, count); }
    virtual uint64_t remaining() { return m_buffer->remaining(); }
    virtual void skip(uint64_t count) { m_buffer->skip(count); }

    // Reads bytes up to and including a zero byte. False when the data ends first.
    virtual bool readString(std::string& text);
    // As readString, into a caller's block of capacity bytes; the text is cut to
    // capacity - 1 characters but the whole string is consumed.
    virtual bool readCString(char* destination, size_t capacity);

    // Typed reads; false (value untouched) when the data ends first. A bool is one
    // byte and any nonzero value reads as true.
    template <typename T>
        requires std::is_arithmetic_v<T>
    bool readValue(T& value)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t byte = 0;
            if (read(&byte, 1) != 1)
                return false;
            value = byte != 0;
            return true;
        }
        else
        {
            return read(&value, sizeof(T)) == 1;
        }
    }

private:
    InBuffer* m_buffer;
};

// An InStream that owns a FileInBuffer opened on the given path.
class FileInStream : public InStream
{
public:
    explicit FileInStream(const std::string& path);
    void close() { m_file->close(); }
    FileInBuffer& file() { return *m_file; }

private:
    std::unique_ptr<FileInBuffer> m_file;
};
