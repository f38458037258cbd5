#pragma once

// A one-node Slurm cluster on this machine for the length of a test: munge with a key of
// its own, slurmctld and slurmd configured in a temporary folder, on free local ports.
// Everything it starts is stopped on destruction.

#include "foundation/testing/TestSupport.h"

#include <string>

class SlurmCluster
{
public:
    SlurmCluster();
    ~SlurmCluster();
    SlurmCluster(const SlurmCluster&) = delete;
    SlurmCluster& operator=(const SlurmCluster&) = delete;

    // Empty when the cluster is up; otherwise why it could not start.
    const std::string& failure() const { return m_failure; }
    // The configuration that sbatch and the daemons read (SLURM_CONF).
    std::string configPath() const { return m_dir.file("slurm.conf"); }

private:
    bool start();
    void stop();

    testsupport::TempDir m_dir;
    std::string m_failure;
};
