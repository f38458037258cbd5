#pragma once

#include "foundation/OutBuffer.h"

#include <memory>
#include <string>
#include <type_traits>

// Writes typed values as they lie in memory: little-endian, packed, no gaps.
class OutStream
{
public:
    explicit OutStream(OutBuffer* buffer = nullptr) : m_buffer(buffer) {}
    virtual ~OutStream() = default;

    virtual void setBuffer(OutBuffer* buffer) { m_buffer = buffer; }
    virtual OutBuffer* getBuffer() { return m_buffer; }
    virtual void write(const void* source, size_t count) { m_buffer->write(source, count); }
    virtual uint64_t size() { return m_buffer->size(); }
    virtual void flush() { m_buffer->flush(); }

    // Texts carry no terminator; formats that need one add it with writeTerminator.
    virtual void writeString(const std::string& text) { write(text.data(), text.size()); }
    virtual void writeTerminator();
    virtual void writeText(const char* text);

    // A bool is written as one byte, 0 or 1.
    template <typename T>
        requires std::is_arithmetic_v<T>
    void writeValue(T value)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            const uint8_t byte = value ? 1 : 0;
            write(&byte, 1);
        }
        else
        {
            write(&value, sizeof(T));
        }
    }

    template <typename T>
        requires std::is_arithmetic_v<T>
    OutStream& operator<<(T value)
    {
        writeValue(value);
        return *this;
    }

private:
    OutBuffer* m_buffer;
};

// An OutStream that owns a FileOutBuffer opened (truncated) on the given path.
class FileOutStream : public OutStream
{
public:
    explicit FileOutStream(const std::string& path);
    void close() { m_file->close(); }
    FileOutBuffer& file() { return *m_file; }

private:
    std::unique_ptr<FileOutBuffer> m_file;
};
