/*
 * Helpers for tests: scoped temporary directories that can also become the working directory,
 * whole-file reads and writes, running a built program in a child process with its output captured
 * to files, bounds-checked string reads from a byte buffer, a CI check, and a scoped switch to a
 * decimal-comma locale.
 */
#include "foundation/testing/TestSupport.h"

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport
{

TempDir::TempDir(bool enter)
{
    // The process id, a per-process counter and a random number keep names apart between
    // processes, between directories of one process and between runs that reuse a pid.
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    m_path = std::filesystem::temp_directory_path() /
             ("cooktest-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
              std::to_string(random()));
    std::filesystem::create_directories(m_path);
    if (enter)
    {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_path);
    }
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // The previous directory is restored first because the process may still be inside m_path;
    // errors go into an ignored code so nothing throws out of the destructor.
    if (!m_previous.empty())
        std::filesystem::current_path(m_previous, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::vector<uint8_t> readFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string readFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeFileText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string binDir()
{
    const char* dir = std::getenv("COOK_BIN_DIR");
    return dir ? dir : ".";
}

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory)
{
    TempDir captures;
    const std::string outPath = captures.file("stdout");
    const std::string errPath = captures.file("stderr");
    // A bare name is looked up in binDir(); anything containing a slash is used as given.
    const std::string executable = program.find('/') == std::string::npos ? binDir() + "/" + program : program;

    const pid_t child = fork();
    if (child == 0)
    {
        if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0)
            _exit(127);
        // Standard output and error go to files in captures, read by the parent once the child
        // ends; any setup failure, or execv returning, ends the child with 127.
        if (!freopen(outPath.c_str(), "wb", stdout) || !freopen(errPath.c_str(), "wb", stderr))
            _exit(127);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(executable.c_str()));
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(executable.c_str(), argv.data());
        _exit(127);
    }
    ProgramResult result;
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal is reported as 128 plus the signal number, so SIGTERM (15) gives
    // 143.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.output = readFileText(outPath);
    result.errors = readFileText(errPath);
    return result;
}

std::string ByteReader::readString(size_t count)
{
    if (remaining() < count)
        throw std::out_of_range("read past the end of the bytes");
    std::string text(reinterpret_cast<const char*>(m_bytes.data() + m_position), count);
    m_position += count;
    return text;
}

std::string ByteReader::readCString()
{
    std::string text;
    for (;;)
    {
        // read<char> throws out_of_range when the bytes end before a terminating zero.
        const char c = read<char>();
        if (c == '\0')
            return text;
        text.push_back(c);
    }
}

bool runsInCi()
{
    const char* ci = std::getenv("CI");
    return ci && *ci;
}

DecimalCommaLocale::DecimalCommaLocale()
{
    m_previous = std::setlocale(LC_ALL, nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
    {
        if (std::setlocale(LC_ALL, name))
        {
            // Only the first name that sets counts, and active() is true only if that locale
            // really writes a comma.
            m_active = std::localeconv()->decimal_point == std::string(",");
            return;
        }
    }
}

DecimalCommaLocale::~DecimalCommaLocale()
{
    std::setlocale(LC_ALL, m_previous.c_str());
}

} // namespace testsupport
