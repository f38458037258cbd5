#pragma once

#include "foundation/File.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A sink for raw bytes.
class OutBuffer
{
public:
    virtual ~OutBuffer() = default;
    virtual void write(const void* source, size_t count) = 0;
    virtual uint64_t size() = 0;
    virtual void flush() = 0;
    virtual std::string getName() { return "unknown"; }
    virtual bool isOk() { return true; }
};

class FileOutBuffer : public OutBuffer
{
public:
    explicit FileOutBuffer(const std::string& path);
    void write(const void* source, size_t count) override;
    uint64_t size() override;
    void flush() override;
    std::string getName() override { return m_name; }
    bool isOk() override { return m_file.isOpen() && !m_failed; }
    void close() { m_file.close(); }

private:
    OutFile m_file;
    std::string m_name;
    bool m_failed = false; // a write came up short (disk full, I/O error)
    uint64_t m_written = 0; // bytes written, in 64 bits whatever the width of long
};

// Collects everything written; files are built here and committed in one go.
class VectorOutBuffer : public OutBuffer
{
public:
    void write(const void* source, size_t count) override;
    uint64_t size() override { return m_bytes.size(); }
    void flush() override {}
    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    std::vector<uint8_t>& bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// Appends every block to a string, e.g. to build "mesh" + index.
class StringOutBuffer : public OutBuffer
{
public:
    void write(const void* source, size_t count) override;
    uint64_t size() override { return m_text.size(); }
    void flush() override {}
    const std::string& str() const { return m_text; }

private:
    std::string m_text;
};
