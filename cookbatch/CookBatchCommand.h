#pragma once

// The cookbatch command line: plan, run, slurm and clean for people; cook-one and slurm-task
// for the build file and the job script it writes.

// Exit status: 0 when every scene is cooked or up to date, 1 when a scene failed or was
// not run or the batch could not run, 2 for a wrong command line.
int cookBatchMain(int argc, char** argv);
