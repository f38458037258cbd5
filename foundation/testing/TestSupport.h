#pragma once

// Helpers shared by the test suites of every subsystem.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport
{

// A fresh directory under the system's temporary directory, removed on destruction.
// With enter = true the process works inside it until destruction, so "Log.txt" and
// other files written to the current directory land there.
class TempDir
{
public:
    explicit TempDir(bool enter = false);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};

std::vector<uint8_t> readFileBytes(const std::string& path);
std::string readFileText(const std::string& path);
void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void writeFileText(const std::string& path, const std::string& text);

struct ProgramResult
{
    int exitCode = -1;      // the exit status, 0-255
    std::string output;     // standard output
    std::string errors;     // standard error
};

// Runs a program of this build (looked up in COOK_BIN_DIR) with the given arguments,
// in the given directory (the current one when empty).
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory = "");

// The directory the build puts its programs in.
std::string binDir();

// True where the CI variable is set: CI installs everything the tests need, so a test
// that finds something missing fails there rather than skipping.
bool runsInCi();

// Switches the process to a locale that writes numbers with a decimal comma (de_DE) for
// its lifetime and restores the previous one. active() is false where the machine has
// no such locale (scripts/install-deps.sh --test makes one).
class DecimalCommaLocale
{
public:
    DecimalCommaLocale();
    ~DecimalCommaLocale();
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool active() const { return m_active; }

private:
    std::string m_previous;
    bool m_active = false;
};

// Little-endian readers for checking written files field by field.
class ByteReader
{
public:
    explicit ByteReader(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    template <typename T>
    T read();
    std::string readString(size_t count);
    std::string readCString();
    size_t position() const { return m_position; }
    size_t remaining() const { return m_bytes.size() - m_position; }

private:
    const std::vector<uint8_t>& m_bytes;
    size_t m_position = 0;
};

} // namespace testsupport

// Skips the current test for want of something the machine lacks, or fails it under CI.
#define COOK_SKIP_OUTSIDE_CI(reason)                          \
    do                                                        \
    {                                                         \
        if (testsupport::runsInCi())                          \
            FAIL() << (reason) << " (CI must provide it)";    \
        GTEST_SKIP() << (reason);                             \
    } while (0)

#include <cstring>
#include <stdexcept>

template <typename T>
T testsupport::ByteReader::read()
{
    if (remaining() < sizeof(T))
        throw std::out_of_range("read past the end of the bytes");
    T value;
    std::memcpy(&value, m_bytes.data() + m_position, sizeof(T));
    m_position += sizeof(T);
    return value;
}
