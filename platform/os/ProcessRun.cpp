/*
 * Runs the command line through /bin/sh -c with all three standard streams opened on /dev/null,
 * then waits for the child, calling waitpid again whenever a signal interrupts it.
 */
#include "platform/os/ProcessRun.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

int runCommandAndWait(const std::string& commandLine)
{
    // A line of only spaces and tabs counts as empty and is not run.
    if (commandLine.find_first_not_of(" \t") == std::string::npos)
        return -1;
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* arguments[] = {"sh", "-c", commandLine.c_str(), nullptr};
    pid_t child = 0;
    // environ is passed unchanged, so the shell inherits this process's environment.
    const int started = posix_spawn(&child, "/bin/sh", &actions, nullptr, const_cast<char**>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return -1;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return 0;
}
