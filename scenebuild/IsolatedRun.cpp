/*
 * Runs a piece of work in a forked child whose stack and address space are limited. The child
 * sends its RunReport back over a pipe as tagged lines ending with a result line. The parent reads
 * the pipe to its end, reaps the child and rebuilds the report from the lines. When the result
 * line is missing, the report is marked broke and the error names the signal or exit status. When
 * the pipe or the fork fails, the work runs in the calling process.
 */
#include "scenebuild/IsolatedRun.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace
{
#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSanitizer = true;
#else
constexpr bool AddressSanitizer = false;
#endif
#else
constexpr bool AddressSanitizer = false;
#endif

// The stack limit is 64 MiB and the address-space limit is 8 GiB.
constexpr rlim_t StackBytes = 64u << 20;
constexpr rlim_t AddressSpaceBytes = rlim_t(8) << 30;

void writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // An interrupted write is retried. Any other failure or a zero write abandons the rest.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

// One line per item: a tag letter, then the text with its line breaks flattened.
std::string line(char tag, std::string text)
{
    // Line breaks inside an item become spaces, so the parent's split on '\n' keeps each item
    // whole.
    for (char& c : text)
    {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return std::string(1, tag) + text + "\n";
}

[[noreturn]] void runChild(const std::function<bool(RunReport&)>& work, int fd)
{
    rlimit stack{StackBytes, StackBytes};
    setrlimit(RLIMIT_STACK, &stack);
    // The sanitizer reserves far more address space than it uses; its builds go unbounded.
    if (!AddressSanitizer)
    {
        rlimit memory{AddressSpaceBytes, AddressSpaceBytes};
        setrlimit(RLIMIT_AS, &memory);
    }
    RunReport report;
    const bool ok = work(report);
    std::string out;
    for (const std::string& warning : report.warnings)
        out += line('W', warning);
    for (const std::string& file : report.written)
        out += line('O', file);
    for (const std::string& text : report.tree)
        out += line('T', text);
    out += line('E', report.error);
    // The result line comes last; the parent treats its presence as proof that the child finished.
    out += ok ? "R1\n" : "R0\n";
    writeAll(fd, out);
    ::close(fd);
    // _exit skips exit handlers and stdio flushing inherited from the parent, so they do not run a
    // second time in the child.
    _exit(0);
}
} // namespace

bool runIsolated(const std::function<bool(RunReport&)>& work, RunReport& report)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return work(report);
    // Buffered output is flushed before the fork so that the child does not write it again.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
    {
        ::close(fds[0]);
        ::close(fds[1]);
        return work(report);
    }
    if (child == 0)
    {
        ::close(fds[0]);
        // runChild never returns, so the child never reaches the parent's code below.
        runChild(work, fds[1]);
    }
    ::close(fds[1]);
    std::string received;
    char buffer[4096];
    for (;;)
    {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        received.append(buffer, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    // The child is reaped even when interrupted, and status is then read below.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }

    bool finished = false, ok = false;
    size_t at = 0;
    while (at < received.size())
    {
        const size_t end = received.find('\n', at);
        if (end == std::string::npos)
            break;
        // The text is what follows the tag letter; a trailing piece without '\n' is ignored.
        const std::string text = received.substr(at + 1, end - at - 1);
        switch (received[at])
        {
        case 'W':
            report.warnings.push_back(text);
            break;
        case 'O':
            report.written.push_back(text);
            break;
        case 'T':
            report.tree.push_back(text);
            break;
        case 'E':
            report.error = text;
            break;
        case 'R':
            finished = true;
            ok = text == "1";
            break;
        }
        at = end + 1;
    }
    if (finished)
        return ok;
    report.broke = true;
    // Without a result line the child died or left early; a signal such as a stack overflow is
    // named by strsignal.
    if (WIFSIGNALED(status))
        report.error = "the import failed inside the importer library (" + std::string(strsignal(WTERMSIG(status))) +
                       "); the file is too deep, too large or broken";
    else
        report.error = "the import failed inside the importer library (exit status " +
                       std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
    return false;
}
