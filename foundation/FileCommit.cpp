#include "foundation/FileCommit.h"

#include "foundation/FileAccessRecord.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

namespace
{

OutputStaging* openStaging = nullptr;

std::string temporaryFor(const std::string& path)
{
    return path + ".tmp";
}

bool writeWhole(const std::string& path, const std::function<void(const ByteSink&)>& produce, std::string& error)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        error = "can't open file: " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    bool written = true;
    produce([&](std::span<const uint8_t> bytes) {
        written = written && (bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, file) == 1);
    });
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
    {
        error = "can't write file: " + path;
        std::remove(path.c_str());
        return false;
    }
    return true;
}

bool moveIntoPlace(const std::string& path, std::string& error)
{
    const std::string temporary = temporaryFor(path);
    if (std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    error = "can't replace file: " + path + " (" + std::strerror(errno) + ")";
    std::remove(temporary.c_str());
    return false;
}

} // namespace

bool writeFileReplacing(const std::string& path, std::span<const uint8_t> bytes, std::string& error)
{
    return writeFileReplacing(path, [&](const ByteSink& sink) { sink(bytes); }, error);
}

bool writeFileReplacing(const std::string& path, const std::function<void(const ByteSink&)>& produce,
                        std::string& error)
{
    noteFileWritten(path);
    if (!writeWhole(temporaryFor(path), produce, error))
    {
        // A failed rewrite has removed what an earlier write staged: the target keeps its
        // previous bytes.
        if (openStaging)
            openStaging->unstage(path);
        return false;
    }
    if (!openStaging)
        return moveIntoPlace(path, error);
    openStaging->stage(path);
    return true;
}

bool writeFileNow(const std::string& path, std::span<const uint8_t> bytes, std::string& error)
{
    OutputStaging* const staging = std::exchange(openStaging, nullptr);
    const bool written = writeFileReplacing(path, bytes, error);
    openStaging = staging;
    return written;
}

OutputStaging::OutputStaging()
{
    assert(!openStaging && "output stagings do not nest");
    openStaging = this;
}

OutputStaging::~OutputStaging()
{
    discard(0);
}

// "dir//a" and "dir/./a" name the same file, and so the same staged file.
size_t OutputStaging::find(const std::string& path) const
{
    const std::string key = std::filesystem::path(path).lexically_normal().string();
    for (size_t i = 0; i < m_targets.size(); ++i)
    {
        if (std::filesystem::path(m_targets[i]).lexically_normal().string() == key)
            return i;
    }
    return m_targets.size();
}

void OutputStaging::stage(const std::string& path)
{
    if (find(path) == m_targets.size())
        m_targets.push_back(path);
}

void OutputStaging::unstage(const std::string& path)
{
    const size_t index = find(path);
    if (index < m_targets.size())
        m_targets.erase(m_targets.begin() + static_cast<std::ptrdiff_t>(index));
}

bool OutputStaging::commit(std::string& error)
{
    assert(m_open);
    for (size_t i = 0; i < m_targets.size(); ++i)
    {
        if (moveIntoPlace(m_targets[i], error))
            continue;
        if (i > 0)
        {
            error += "; already replaced:";
            for (size_t k = 0; k < i; ++k)
                error += " " + m_targets[k];
        }
        discard(i + 1);
        return false;
    }
    discard(m_targets.size());
    return true;
}

void OutputStaging::discard(size_t from)
{
    if (!m_open)
        return;
    for (size_t i = from; i < m_targets.size(); ++i)
        std::remove(temporaryFor(m_targets[i]).c_str());
    m_open = false;
    openStaging = nullptr;
}
