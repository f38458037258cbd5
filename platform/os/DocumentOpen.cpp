/*
 * Opens a file or an address. An existing executable file runs directly with the parameters split
 * at whitespace; any other existing file, and anything containing "://", goes to an xdg-open found
 * on PATH. startDetached forks twice, so the started program is not the caller's child, and the
 * caller waits only for the short-lived middle process.
 */
#include "platform/os/DocumentOpen.h"

#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

bool isExecutableFile(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The first executable "name" in the directories of PATH, or "".
std::string findOnSearchPath(const std::string& name)
{
    const char* searchPath = std::getenv("PATH");
    std::stringstream directories(searchPath ? searchPath : "");
    std::string directory;
    while (std::getline(directories, directory, ':'))
    {
        // An empty PATH element stands for the current directory, as it does for the shell.
        const std::string candidate = (directory.empty() ? "." : directory) + "/" + name;
        if (isExecutableFile(candidate))
            return candidate;
    }
    return "";
}

bool isAddress(const std::string& file)
{
    return file.find("://") != std::string::npos;
}

// Starts program with arguments detached: an intermediate child starts it and ends at
// once, so the program is adopted by init and nobody has to wait for it.
bool startDetached(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        ::setsid();
        if (::fork() == 0)
        {
            // Standard input, output and error all become the null device before the exec.
            const int null = ::open("/dev/null", O_RDWR);
            for (int stream = 0; stream < 3; ++stream)
                ::dup2(null, stream);
            ::execv(program.c_str(), argv.data());
        }
        ::_exit(0);
    }
    // Collects the middle child, which exits right after its fork.
    int status = 0;
    ::waitpid(child, &status, 0);
    // The result tells only that the first fork worked.
    return true;
}

} // namespace

int openDocument(const std::string& file, const std::string& parameters)
{
    if (file.empty())
        return kDocumentNotFound;
    struct stat status;
    const bool exists = ::stat(file.c_str(), &status) == 0;
    if (!exists && !isAddress(file))
        return kDocumentNotFound;

    if (exists && isExecutableFile(file))
    {
        std::vector<std::string> arguments{file};
        std::istringstream words(parameters);
        // Parameters are split at any whitespace with no quoting: "a 'b c'" gives a, 'b and c'.
        for (std::string word; words >> word;)
            arguments.push_back(word);
        return startDetached(file, arguments) ? kDocumentOpened : kDocumentNoOpener;
    }
    const std::string opener = findOnSearchPath("xdg-open");
    if (opener.empty())
        return kDocumentNoOpener;
    return startDetached(opener, {opener, file}) ? kDocumentOpened : kDocumentNoOpener;
}
