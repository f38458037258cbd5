#include "foundation/File.h"

#include "foundation/Assert.h"
#include "foundation/FileAccessRecord.h"
#include "foundation/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

// Wraps stdio handles for binary reading and writing. InFile asserts on a path isNonRegularFile
// reports or that fopen cannot open. It notes each opened path as read and measures its size once.
// OutFile creates or truncates its target. Both close any open handle before reopening and on
// destruction.
InFile::InFile(const std::string& path)
{
    open(path);
}

InFile::~InFile()
{
    close();
}

void InFile::open(const std::string& path)
{
    close();
    std::string notAFile;
    if (!isNonRegularFile(path, notAFile))
        m_file = std::fopen(path.c_str(), "rb");
    // The noted reason carries the system's error text, or isNonRegularFile's message when it gave
    // one.
    if (!m_file)
        noteAssertionReason(notAFile.empty() ? "can't open file: " + path + " (" + std::strerror(errno) + ")"
                                             : notAFile);
    COOK_ASSERT_MSG(m_file != 0, notAFile);
    noteFileRead(path);
    // A regular file's size, in 64 bits whatever the width of long.
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    // A size that cannot be measured is recorded as 0.
    m_size = error ? 0 : static_cast<uint64_t>(size);
}

void InFile::close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_size = 0;
}

OutFile::OutFile(const std::string& path)
{
    open(path);
}

OutFile::~OutFile()
{
    close();
}

void OutFile::open(const std::string& path)
{
    close();
    m_file = std::fopen(path.c_str(), "wb");
    COOK_ASSERT_MSG(m_file != 0, "can't open file: " + path);
}

void OutFile::close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}
