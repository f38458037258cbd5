#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// A file opened for binary reading; its size is measured once at open time.
class InFile
{
public:
    InFile() = default;
    explicit InFile(const std::string& path);
    ~InFile();
    InFile(const InFile&) = delete;
    InFile& operator=(const InFile&) = delete;

    void open(const std::string& path);
    void close();
    bool isOpen() const { return m_file != nullptr; }
    std::FILE* handle() const { return m_file; }
    uint64_t size() const { return m_size; }

private:
    std::FILE* m_file = nullptr;
    uint64_t m_size = 0;
};

// A file opened for binary writing; an existing file is truncated.
class OutFile
{
public:
    OutFile() = default;
    explicit OutFile(const std::string& path);
    ~OutFile();
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;

    void open(const std::string& path);
    void close();
    bool isOpen() const { return m_file != nullptr; }
    std::FILE* handle() const { return m_file; }

private:
    std::FILE* m_file = nullptr;
};
