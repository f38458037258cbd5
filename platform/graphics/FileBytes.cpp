/*
 * Reads up to a byte limit from a regular file in 64 KiB chunks. Non-regular paths are refused
 * before the open, and noteFileRead records only reads that succeeded.
 */
#include "platform/graphics/FileBytes.h"

#include "foundation/FileAccessRecord.h"
#include "foundation/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

bool readFileBytes(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, std::string& error)
{
    if (isNonRegularFile(path, error))
        return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
    {
        error = "can't open file: " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    constexpr size_t kChunk = 1 << 16;
    std::vector<uint8_t> data;
    while (data.size() < limit)
    {
        // Each pass grows the buffer by at most one chunk and then shrinks it to what fread
        // returned. A short read means end of file or an error, and ferror tells the two apart
        // after the loop.
        const size_t want = std::min(kChunk, limit - data.size());
        const size_t old = data.size();
        data.resize(old + want);
        const size_t got = std::fread(data.data() + old, 1, want, file.get());
        data.resize(old + got);
        if (got < want)
            break;
    }
    if (std::ferror(file.get()))
    {
        error = "can't read file: " + path;
        return false;
    }
    // bytes is replaced only after a successful read, so on failure the caller's vector is
    // unchanged.
    noteFileRead(path);
    bytes = std::move(data);
    return true;
}
