/*
 * Brings up munge, slurmctld and slurmd as real daemons inside a temporary folder and tears them
 * down through their pid files. start runs strictly in order: folders, a munge key, munged on its
 * own socket, and a slurm.conf pointing at that socket and at two fresh ports. It then sets
 * SLURM_CONF in this process, starts both daemons and polls sinfo until the node reports idle.
 * stop keeps no record of how far start got: it reads each pid file and signals whatever it names,
 * so it serves a failed start as well as destruction.
 */
#include "cookbatch/tests/SlurmCluster.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::runProgram;

namespace
{

// A TCP port nobody listens on right now.
int freePort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (socket >= 0 && bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (socket >= 0)
        close(socket);
    return port;
}

// gethostname gets one byte less than the zeroed buffer so the name stays terminated; only the
// part before the first dot is kept, e.g. "node1.example" gives "node1".
std::string shortHostName()
{
    char name[256] = {};
    gethostname(name, sizeof(name) - 1);
    const std::string host = name;
    return host.substr(0, host.find('.'));
}

// A missing or unreadable pid file leaves pid at 0, which terminateAndWait ignores.
pid_t pidFrom(const std::string& path)
{
    std::ifstream in(path);
    pid_t pid = 0;
    in >> pid;
    return pid;
}

void terminateAndWait(pid_t pid)
{
    // If SIGTERM cannot be sent there is no process to wait for.
    if (pid <= 0 || kill(pid, SIGTERM) != 0)
        return;
    // Signal 0 only tests that the process exists; after up to 100 waits of 100 ms, SIGKILL is
    // sent in case it is still there.
    for (int i = 0; i < 100 && kill(pid, 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(pid, SIGKILL);
}

} // namespace

SlurmCluster::SlurmCluster()
{
    // A partial start is stopped at once, with failure() holding the reason; the destructor's stop
    // then finds the same pid files again.
    if (!start())
        stop();
}

SlurmCluster::~SlurmCluster()
{
    stop();
}

bool SlurmCluster::start()
{
    const fs::path dir = m_dir.path();
    for (const char* sub : {"munge", "state", "spool"})
        fs::create_directories(dir / sub);
    // Replacing the permissions leaves the munge folder accessible to its owner only.
    fs::permissions(dir / "munge", fs::perms::owner_all, fs::perm_options::replace);
    const std::string key = (dir / "munge/munge.key").string();
    if (runProgram("/usr/sbin/mungekey", {"--create", "--keyfile=" + key}).exitCode != 0)
        return (m_failure = "mungekey could not make a key"), false;
    const std::string socket = (dir / "munge/socket").string();
    const testsupport::ProgramResult munge =
        runProgram("/usr/sbin/munged", {"--force", "--key-file=" + key, "--socket=" + socket,
                                        "--pid-file=" + (dir / "munge/pid").string(),
                                        "--log-file=" + (dir / "munge/log").string(),
                                        "--seed-file=" + (dir / "munge/seed").string()});
    if (munge.exitCode != 0)
        return (m_failure = "munged did not start: " + munge.errors), false;

    // The same short name serves as controller host and as the only node's name, both addressed as
    // 127.0.0.1.
    const std::string host = shortHostName();
    std::ofstream config(configPath());
    config << "ClusterName=cookbatchtest\n"
           << "SlurmctldHost=" << host << "(127.0.0.1)\n"
           << "SlurmctldPort=" << freePort() << "\nSlurmdPort=" << freePort() << "\n"
           << "AuthType=auth/munge\nCredType=cred/munge\nAuthInfo=socket=" << socket << "\n"
           << "StateSaveLocation=" << (dir / "state").string() << "\n"
           << "SlurmdSpoolDir=" << (dir / "spool").string() << "\n"
           << "SlurmctldPidFile=" << m_dir.file("slurmctld.pid") << "\nSlurmdPidFile=" << m_dir.file("slurmd.pid")
           << "\nSlurmctldLogFile=" << m_dir.file("slurmctld.log") << "\nSlurmdLogFile=" << m_dir.file("slurmd.log")
           << "\nSlurmUser=root\nSlurmdUser=root\nProctrackType=proctrack/linuxproc\nTaskPlugin=task/none\n"
           << "ReturnToService=2\nSchedulerType=sched/backfill\nSelectType=select/cons_tres\n"
           << "SelectTypeParameters=CR_Core\nMpiDefault=none\nJobAcctGatherType=jobacct_gather/none\n"
           << "AccountingStorageType=accounting_storage/none\n"
           << "NodeName=" << host << " NodeAddr=127.0.0.1 CPUs=2 State=UNKNOWN\n"
           << "PartitionName=cook Nodes=ALL Default=YES MaxTime=INFINITE State=UP\n";
    config.close();
    // Overwrites SLURM_CONF for the whole process, so sinfo below and Slurm commands a test runs
    // later read this configuration.
    setenv("SLURM_CONF", configPath().c_str(), 1);

    for (const char* daemon : {"/usr/sbin/slurmctld", "/usr/sbin/slurmd"})
    {
        // Each daemon gets -f with the file just written; a nonzero exit ends start with that
        // program's error output.
        const testsupport::ProgramResult started = runProgram(daemon, {"-f", configPath()});
        if (started.exitCode != 0)
            return (m_failure = std::string(daemon) + " did not start: " + started.errors), false;
    }
    // Ready when the node reports idle.
    for (int i = 0; i < 60; ++i)
    {
        // -h drops the header and %T prints the node state, so output starting with "idle" means
        // the node is up; 60 tries 500 ms apart make the 30 s in the message.
        if (runProgram("/usr/bin/sinfo", {"-h", "-o", "%T"}).output.rfind("idle", 0) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    m_failure = "the Slurm node did not come up within 30 s";
    return false;
}

void SlurmCluster::stop()
{
    // Stops in reverse order of start: node daemon, controller, then munged, which the config
    // names for authentication.
    terminateAndWait(pidFrom(m_dir.file("slurmd.pid")));
    terminateAndWait(pidFrom(m_dir.file("slurmctld.pid")));
    terminateAndWait(pidFrom(m_dir.file("munge/pid")));
}
