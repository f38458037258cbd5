#pragma once

// Cooks scenes on a Slurm cluster: one job array over a shared file system, whose tasks
// each cook their share of the scenes through the same per-scene cook as Ninja's edges.
// Slurm queues, places and retries the tasks; this only writes the list and the job
// script, submits and waits.

#include "cookbatch/BatchScene.h"

#include <string>
#include <vector>

struct SlurmOptions
{
    std::string partition;  // empty: the cluster's default partition
    unsigned arraySize = 1000;  // at most this many array tasks (Slurm's usual MaxArraySize is 1001)
};

// The program the tasks run, and what they add to the environment they inherit from the
// submission ("NAME=value" each).
struct SlurmTaskProgram
{
    std::string cookBatch;
    std::string environment;
};

// How long "scontrol ping" may take to find a controller before the batch gives up.
constexpr unsigned kControllerTimeoutSeconds = 5;

// True when a Slurm controller answers; otherwise problem says so in one line, with what
// scontrol said.
bool slurmControllerAnswers(const BatchLayout& layout, std::string& problem);

// Submits the scenes and waits until every task has ended. False, with problem, when the
// job could not be submitted (the problem starts "nothing was submitted") or ended with
// an error of its own (a scene that fails to cook is not one: its outcome says so).
bool runSlurmBatch(const std::vector<BatchScene>& scenes, const BatchLayout& layout, const SlurmTaskProgram& program,
                   const SlurmOptions& options, std::string& problem);

// The task side: cooks the scenes of the list whose position modulo taskCount is
// taskIndex. False when the list cannot be read.
bool runSlurmTask(const std::filesystem::path& list, unsigned taskIndex, unsigned taskCount, const BatchLayout& layout,
                  const std::string& runId, std::string& problem);
