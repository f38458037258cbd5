#pragma once

#include "foundation/File.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// A source of raw bytes.
class InBuffer
{
public:
    virtual ~InBuffer() = default;
    // Copies count bytes and returns 1; returns 0 when fewer are left, leaving the
    // destination untouched and the position where it was.
    virtual int read(void* destination, size_t count) = 0;
    virtual uint64_t remaining() = 0;
    // Moves forward; never past the end.
    virtual void skip(uint64_t count) = 0;
    virtual std::string getName() { return "unknown"; }
    virtual bool isOk() { return true; }
};

class FileInBuffer : public InBuffer
{
public:
    explicit FileInBuffer(const std::string& path);
    int read(void* destination, size_t count) override;
    uint64_t remaining() override;
    void skip(uint64_t count) override;
    std::string getName() override { return m_name; }
    bool isOk() override { return m_file.isOpen(); }
    void close() { m_file.close(); }
    // Bytes consumed so far, for error messages that name the offset.
    uint64_t position() const { return m_position; }

private:
    InFile m_file;
    std::string m_name;
    uint64_t m_position = 0;
};

// Reads from a block the caller keeps alive; used by the fuzz targets and tests.
class MemoryInBuffer : public InBuffer
{
public:
    explicit MemoryInBuffer(std::span<const uint8_t> bytes, std::string name = "memory");
    int read(void* destination, size_t count) override;
    uint64_t remaining() override { return m_bytes.size() - m_position; }
    void skip(uint64_t count) override;
    std::string getName() override { return m_name; }
    uint64_t position() const { return m_position; }

private:
    std::span<const uint8_t> m_bytes;
    std::string m_name;
    size_t m_position = 0;
};
