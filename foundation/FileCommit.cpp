#include "foundation/FileCommit.h"

#include "foundation/FileAccessRecord.h"

#include <atomic>
#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

namespace
{

// The one open OutputStaging, set by its constructor and cleared by discard; while it is non-null,
// writeFileReplacing stages into it.
OutputStaging* openStaging = nullptr;

// The staged files that exist right now, so that a run ended by std::exit (a failed
// assertion), SIGINT or SIGTERM removes them. Entries are never freed, only marked
// free and reused, so the signal handler can walk the list at any moment.
enum PendingState : int
{
    Free,
    // Taken by addPending while its path is still being copied, so cleanup skips it.
    Claimed,
    // The path names a staged file that cleanup removes.
    Live,
};

struct PendingFile
{
    // Starts Claimed so cleanup cannot act on a new entry before its path is copied.
    std::atomic<int> state{Claimed};
    char path[4096] = {};
    PendingFile* next = nullptr;
};

// Head of the list; entries are only pushed at the front and never unlinked, so a walker never
// reaches freed memory.
std::atomic<PendingFile*> pendingFiles{nullptr};

void removePendingFiles()
{
    for (PendingFile* entry = pendingFiles.load(); entry; entry = entry->next)
    {
        if (entry->state.load() == Live)
            std::remove(entry->path);
    }
}

extern "C" void removePendingFilesAndStop(int signal)
{
    removePendingFiles();
    // Restores default handling and raises the signal again, so after cleanup the process ends
    // with that signal's usual outcome.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void installCleanup()
{
    // The static initializer runs once, so atexit and the signal handlers are registered at most
    // once however many files are staged.
    static const bool installed = [] {
        std::atexit(removePendingFiles);
        for (const int signal : {SIGINT, SIGTERM})
        {
            // A signal the process ignores, or handles itself, keeps its handling.
            const auto previous = std::signal(signal, removePendingFilesAndStop);
            // std::signal returned the earlier handling; anything other than the default is put
            // back.
            if (previous != SIG_DFL && previous != SIG_ERR)
                std::signal(signal, previous);
        }
        return true;
    }();
    (void)installed;
}

void addPending(const std::string& path)
{
    if (path.size() >= sizeof(PendingFile::path))
        return;  // longer than any path that can be opened
    installCleanup();
    PendingFile* entry = nullptr;
    for (PendingFile* e = pendingFiles.load(); e && !entry; e = e->next)
    {
        int free = Free;
        // Compare-exchange claims a Free entry, so two threads cannot take the same one.
        if (e->state.compare_exchange_strong(free, Claimed))
            entry = e;
    }
    if (!entry)
    {
        entry = new PendingFile;
        entry->next = pendingFiles.load();
        // On failure compare_exchange_weak reloads the current head into entry->next and retries.
        while (!pendingFiles.compare_exchange_weak(entry->next, entry))
        {
        }
    }
    // Copies the terminator too; the entry turns Live only after the copy, so cleanup never reads
    // a half-written path.
    std::memcpy(entry->path, path.c_str(), path.size() + 1);
    entry->state.store(Live);
}

void dropPending(const std::string& path)
{
    for (PendingFile* e = pendingFiles.load(); e; e = e->next)
    {
        // Only the first Live entry with exactly this path is freed.
        if (e->state.load() == Live && path == e->path)
        {
            e->state.store(Free);
            return;
        }
    }
}

void removeStaged(const std::string& temporary)
{
    std::remove(temporary.c_str());
    dropPending(temporary);
}

// "<target>.<8 hex digits>.tmp", created only where no file of that name exists, so
// no file of the user's and no other run's staged file is ever overwritten.
std::FILE* createTemporary(const std::string& path, std::string& temporary, std::string& error)
{
    thread_local std::mt19937 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        char suffix[16];
        // A target "out.bin" might get "out.bin.0a1b2c3d.tmp", the digits coming from a per-thread
        // generator.
        std::snprintf(suffix, sizeof(suffix), ".%08x.tmp", static_cast<unsigned>(random()));
        temporary = path + suffix;
        // Mode "x" fails with EEXIST when the name is taken, and another name is tried, up to 100
        // names; any other error stops the search.
        if (std::FILE* file = std::fopen(temporary.c_str(), "wbx"))
        {
            addPending(temporary);
            return file;
        }
        if (errno != EEXIST)
            break;
    }
    error = "can't open file: " + temporary + " (" + std::strerror(errno) + ")";
    return nullptr;
}

bool writeTemporary(const std::string& path, const std::function<void(const ByteSink&)>& produce,
                    std::string& temporary, std::string& error)
{
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
    {
        error = "can't replace file: " + path + " (a directory is in its place)";
        return false;
    }
    std::FILE* file = createTemporary(path, temporary, error);
    if (!file)
        return false;
    bool written = true;
    produce([&](std::span<const uint8_t> bytes) {
        // Once a write fails the later pieces are skipped; empty pieces count as written.
        written = written && (bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, file) == 1);
    });
    // fclose can report a buffered write that failed, so its result counts too.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
    {
        error = "can't write file: " + temporary;
        removeStaged(temporary);
        return false;
    }
    return true;
}

bool moveIntoPlace(const std::string& path, const std::string& temporary, std::string& error)
{
    // After a successful rename the temporary name no longer exists, so it is only unlisted; after
    // a failure it is deleted as well.
    if (std::rename(temporary.c_str(), path.c_str()) == 0)
    {
        dropPending(temporary);
        return true;
    }
    error = "can't replace file: " + path + " (" + std::strerror(errno) + ")";
    removeStaged(temporary);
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
    std::string temporary;
    if (!writeTemporary(path, produce, temporary, error))
    {
        // A failed rewrite drops what an earlier write staged: the target keeps its
        // previous bytes.
        if (openStaging)
            openStaging->unstage(path);
        return false;
    }
    if (!openStaging)
        return moveIntoPlace(path, temporary, error);
    openStaging->stage(path, temporary);
    return true;
}

bool writeFileNow(const std::string& path, std::span<const uint8_t> bytes, std::string& error)
{
    // Hides the open staging for this one write and restores it afterwards, so writeFileReplacing
    // renames at once.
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
    // Discarding from 0 removes every staged file, unless commit already closed the staging.
    discard(0);
}

// "dir//a" and "dir/./a" name the same file, and so the same staged file.
size_t OutputStaging::find(const std::string& path) const
{
    // Compares lexically normalized text only; links and differing relative spellings are not
    // resolved.
    const std::string key = std::filesystem::path(path).lexically_normal().string();
    for (size_t i = 0; i < m_targets.size(); ++i)
    {
        if (std::filesystem::path(m_targets[i].path).lexically_normal().string() == key)
            return i;
    }
    return m_targets.size();
}

void OutputStaging::stage(const std::string& path, const std::string& temporary)
{
    const size_t index = find(path);
    if (index == m_targets.size())
    {
        m_targets.push_back({path, temporary});
        return;
    }
    // A rewrite of a staged path deletes the older temporary and keeps the target's first position
    // in the commit order.
    removeStaged(m_targets[index].temporary);
    m_targets[index].temporary = temporary;
}

void OutputStaging::unstage(const std::string& path)
{
    const size_t index = find(path);
    if (index < m_targets.size())
    {
        removeStaged(m_targets[index].temporary);
        m_targets.erase(m_targets.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

bool OutputStaging::commit(std::string& error)
{
    assert(m_open);
    for (size_t i = 0; i < m_targets.size(); ++i)
    {
        if (moveIntoPlace(m_targets[i].path, m_targets[i].temporary, error))
            continue;
        if (i > 0)
        {
            error += "; already replaced:";
            for (size_t k = 0; k < i; ++k)
                error += " " + m_targets[k].path;
        }
        // moveIntoPlace already removed the failed temporary; discard removes the ones after it
        // and closes the staging.
        discard(i + 1);
        return false;
    }
    discard(m_targets.size());
    return true;
}

void OutputStaging::discard(size_t from)
{
    // After a commit or discard the staging is closed, so the destructor's call does nothing.
    if (!m_open)
        return;
    for (size_t i = from; i < m_targets.size(); ++i)
        removeStaged(m_targets[i].temporary);
    m_open = false;
    openStaging = nullptr;
}
