#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

// Writes a whole file under a temporary name beside it and renames it into place, so a
// failed or interrupted export never leaves a half-written file under the real name and
// never destroys the previous one. The temporary name is new for every write
// ("<path>.<8 hex digits>.tmp", never an existing file's) and the file is removed when
// the process ends before the rename: through std::exit (a failed assertion), SIGINT or
// SIGTERM (unless the process ignores or handles them itself). A directory in the
// target's place fails the write. While an OutputStaging is open, the file stays under
// its temporary name until the staging commits. On failure, error says what went wrong.
bool writeFileReplacing(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

// Takes a file's bytes piece by piece, in order.
using ByteSink = std::function<void(std::span<const uint8_t>)>;

// The same for a file too large to hold whole in memory: `produce` hands every byte of
// it to the sink, in large pieces.
bool writeFileReplacing(const std::string& path, const std::function<void(const ByteSink&)>& produce,
                        std::string& error);

// As writeFileReplacing, but into place at once even while an OutputStaging is open: for
// files that tell of the run itself (its error list), not its outputs.
bool writeFileNow(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

// Makes a run's outputs all or nothing. While one is open, every writeFileReplacing
// leaves its file under a temporary name beside the target (a second write to the same
// path replaces the first); commit moves them all into place in the order they were
// first written. Destroyed without a commit, it removes every staged file, so the
// targets keep the bytes they had and no new file appears. One at a time.
class OutputStaging
{
public:
    OutputStaging();
    ~OutputStaging();
    OutputStaging(const OutputStaging&) = delete;
    OutputStaging& operator=(const OutputStaging&) = delete;

    // Renames the staged files into place and ends the staging. A rename that fails
    // stops the commit: the files before it are in place, it and the ones after keep
    // their previous bytes (their staged files are removed), and error names the file
    // that failed and the ones already replaced.
    bool commit(std::string& error);

private:
    friend bool writeFileReplacing(const std::string&, const std::function<void(const ByteSink&)>&, std::string&);
    struct Target
    {
        std::string path;
        std::string temporary;
    };

    size_t find(const std::string& path) const;
    void stage(const std::string& path, const std::string& temporary);
    void unstage(const std::string& path);
    void discard(size_t from);

    std::vector<Target> m_targets;
    bool m_open = true;
};
