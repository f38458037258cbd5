/*
 * Reads fixed-size fields and counted arrays while advancing a byte offset only on success. It
 * keeps the first failure as a message with the offset where it happened, and once failed every
 * read returns false.
 */
#include "scene/RecordReader.h"

bool RecordReader::readInt(int32_t& value, const char* field)
{
    return readBytes(&value, sizeof(value), field);
}

bool RecordReader::readCount(int32_t& count, uint64_t elementSize, const char* field)
{
    if (!readInt(count, field))
        return false;
    if (count < 0)
    {
        // Steps the offset back to the count's first byte, so the message points at the count
        // itself. The stream is not rewound.
        m_offset -= sizeof(count);
        fail(std::string(field) + " is negative (" + std::to_string(count) + ")");
        return false;
    }
    // 64-bit product: at most 2^31 elements of a few hundred bytes.
    const uint64_t needed = static_cast<uint64_t>(count) * elementSize;
    // For example, a count of 1000 elements of 12 bytes needs 12000 bytes; with 500 left this
    // fails before any vector is sized.
    if (needed > m_stream.remaining())
    {
        m_offset -= sizeof(count);
        fail(std::string(field) + " " + std::to_string(count) + " needs " + std::to_string(needed) +
             " bytes but only " + std::to_string(m_stream.remaining()) + " are left");
        return false;
    }
    return true;
}

bool RecordReader::readBytes(void* destination, uint64_t size, const char* field)
{
    if (failed())
        return false;
    // The size is checked against the remaining bytes before it is narrowed to size_t, and a read
    // result other than 1 also counts as running out.
    if (size > m_stream.remaining() || m_stream.read(destination, static_cast<size_t>(size)) != 1)
    {
        fail(std::string("the data ends inside ") + field + " (" + std::to_string(size) +
             " bytes wanted, " + std::to_string(m_stream.remaining()) + " left)");
        return false;
    }
    m_offset += size;
    return true;
}

void RecordReader::fail(const std::string& what)
{
    // Later failures leave the message alone, so it names the field where reading first went
    // wrong.
    if (failed())
        return;
    m_error = what + " at byte offset " + std::to_string(m_offset);
}
