#pragma once

#include "foundation/InStream.h"

#include <cstdint>
#include <string>
#include <vector>

// Reads the scene file's fields from a stream and checks every count against the bytes
// that are left before anything is allocated. The first failure is kept as a message
// naming the field and the byte offset; every later read fails too.
class RecordReader
{
public:
    explicit RecordReader(InStream& stream) : m_stream(stream) {}

    bool readInt(int32_t& value, const char* field);
    // A count of elements of elementSize bytes each that follow in the stream: fails
    // when it is negative or when the elements would run past the end of the data.
    bool readCount(int32_t& count, uint64_t elementSize, const char* field);
    bool readBytes(void* destination, uint64_t size, const char* field);
    // count elements of T, read as they lie in the file.
    template <typename T>
    bool readArray(std::vector<T>& out, int32_t count, const char* field)
    {
        out.resize(static_cast<size_t>(count));
        return readBytes(out.data(), sizeof(T) * static_cast<uint64_t>(count), field);
    }

    // Marks the read as failed with a message of the caller's (the offset is added).
    void fail(const std::string& what);
    bool failed() const { return !m_error.empty(); }
    const std::string& error() const { return m_error; }
    uint64_t offset() const { return m_offset; }

private:
    InStream& m_stream;
    uint64_t m_offset = 0;
    std::string m_error;
};
