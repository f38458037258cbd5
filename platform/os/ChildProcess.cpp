/*
 * Starts a program through posix_spawnp, with no shell, and waits for it. runProgramAndWait sets
 * up the file actions through SpawnActions, builds argv from the launch's arguments and an
 * environment in which the launch's settings come first and replace inherited variables of the
 * same name, then spawns and hands the pid to waitForChild. That function blocks, or, with a time
 * limit, polls and kills. A failure at any step leaves started false with a message in error; the
 * exit status or signal is filled only after a successful wait.
 */
#include "platform/os/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{

// The file actions of a launch: working directory and output redirection.
class SpawnActions
{
public:
    // The actions object lives as long as this wrapper, so every early return in runProgramAndWait
    // still destroys it; copying is deleted because two copies would destroy it twice.
    SpawnActions() { posix_spawn_file_actions_init(&m_actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&m_actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;

    // Returns 0 or the error number of the first action that could not be added; the child carries
    // out the actions in the order added, so the change of directory comes before the open.
    int prepare(const ProgramLaunch& launch)
    {
        if (!launch.workingDirectory.empty())
        {
            if (const int error = posix_spawn_file_actions_addchdir_np(&m_actions, launch.workingDirectory.c_str()))
                return error;
        }
        if (launch.outputFile.empty())
            return 0;
        // The output file is opened after the change of directory: a relative name would
        // land in the program's directory, so callers pass absolute ones.
        if (const int error = posix_spawn_file_actions_addopen(&m_actions, STDOUT_FILENO, launch.outputFile.c_str(),
                                                               O_WRONLY | O_CREAT | O_TRUNC, 0644))
            return error;
        // Standard error becomes a copy of the redirected standard output, so both go to the one
        // file.
        return posix_spawn_file_actions_adddup2(&m_actions, STDOUT_FILENO, STDERR_FILENO);
    }

    const posix_spawn_file_actions_t* get() const { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

// Whether the launch sets the variable ("NAME=value") anew.
bool overridden(const char* variable, const std::vector<std::string>& settings)
{
    // The name ends at the first '='; an entry without one counts as all name.
    const char* equals = std::strchr(variable, '=');
    const size_t nameLength = equals ? size_t(equals - variable) : std::strlen(variable);
    for (const std::string& setting : settings)
    {
        // Only the whole name matches: for an inherited "PATH=...", a setting "PATHEXT=x" fails
        // because its character after the four-letter name is not '='.
        if (setting.size() > nameLength && setting[nameLength] == '=' && setting.compare(0, nameLength, variable, nameLength) == 0)
            return true;
    }
    return false;
}

// Waits for the child; with a limit, polls and kills it once the limit has passed.
bool waitForChild(pid_t child, unsigned timeoutSeconds, int& status, bool& timedOut, std::string& error)
{
    // Computed even without a limit, but only consulted after a polling wait has returned 0.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;)
    {
        // After the kill, waits block: SIGKILL cannot be caught, and the child's status must still
        // be collected.
        const bool limited = timeoutSeconds != 0 && !timedOut;
        const pid_t waited = waitpid(child, &status, limited ? WNOHANG : 0);
        if (waited == child)
            return true;
        // EINTR loops back to wait again; any other failure gives up with the system's message.
        if (waited == -1 && errno != EINTR)
        {
            error = std::strerror(errno);
            return false;
        }
        // Polling every 20 ms, a child that runs past a 5 s limit is killed within about 20 ms of
        // the deadline.
        if (waited == 0 && std::chrono::steady_clock::now() >= deadline)
        {
            kill(child, SIGKILL);
            timedOut = true;
        }
        else if (waited == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

ProgramExit runProgramAndWait(const ProgramLaunch& launch)
{
    ProgramExit result;
    if (launch.arguments.empty())
    {
        result.error = "no program named";
        return result;
    }
    SpawnActions actions;
    if (const int error = actions.prepare(launch))
    {
        result.error = std::strerror(error);
        return result;
    }
    // The pointers borrow the strings in launch, which outlive the spawn; the trailing null ends
    // the list, as exec requires.
    std::vector<char*> argv;
    for (const std::string& argument : launch.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    std::vector<char*> envp;
    for (const std::string& variable : launch.environment)
        envp.push_back(const_cast<char*>(variable.c_str()));
    // Inherited variables follow, leaving out any the launch sets, so the child does not also get
    // the inherited value of an overridden name.
    for (char** variable = environ; *variable; ++variable)
    {
        if (!overridden(*variable, launch.environment))
            envp.push_back(*variable);
    }
    envp.push_back(nullptr);

    pid_t child = 0;
    // argv[0] is looked up in PATH when it contains no slash; the spawn reports failure through
    // its return value, not errno.
    if (const int error = posix_spawnp(&child, argv[0], actions.get(), nullptr, argv.data(), envp.data()))
    {
        result.error = launch.arguments[0] + ": " + std::strerror(error);
        return result;
    }
    int status = 0;
    // A failed wait returns with started still false, although the child was spawned.
    if (!waitForChild(child, launch.timeoutSeconds, status, result.timedOut, result.error))
        return result;
    result.started = true;
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

std::string currentExecutablePath()
{
    char buffer[4096];
    // readlink does not null-terminate; a result that fills the whole buffer may be cut short, so
    // it is refused.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer));
    return length > 0 && size_t(length) < sizeof(buffer) ? std::string(buffer, size_t(length)) : std::string();
}
