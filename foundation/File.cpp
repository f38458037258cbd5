#include "foundation/File.h"

#include "foundation/Assert.h"
#include "foundation/FileAccessRecord.h"

#include <cerrno>
#include <cstring>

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
    m_file = std::fopen(path.c_str(), "rb");
    if (!m_file)
        noteAssertionReason("can't open file: " + path + " (" + std::strerror(errno) + ")");
    COOK_ASSERT(m_file != 0);
    noteFileRead(path);
    std::fseek(m_file, 0, SEEK_END);
    const long end = std::ftell(m_file);
    std::fseek(m_file, 0, SEEK_SET);
    // Directories open on some systems but report no length: treat them as empty.
    m_size = end < 0 ? 0 : static_cast<uint64_t>(end);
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
