#pragma once

// The end of a batch run: what became of each scene, as text for the console, JSON for
// tools and a small HTML page for people.

#include "cookbatch/BatchScene.h"
#include "cookbatch/SceneOutcome.h"

#include <string>
#include <vector>

enum class SceneState
{
    Cooked,  // cooked by this run (maybe with texts in its errors file)
    Failed,  // scenecook failed in this run, or cannot be given the scene's path
    UpToDate,  // nothing to do
    NotRun,  // out of date, but this run stopped before it
};

struct SceneReport
{
    const BatchScene* scene = nullptr;
    SceneState state = SceneState::NotRun;
    SceneOutcome outcome;  // for cooked and failed scenes
    SceneOutcome lastCook;  // for up-to-date scenes: their last cook's, whoever ran it
};

struct BatchSummary
{
    std::vector<SceneReport> scenes;
    double seconds = 0;
    std::vector<std::string> problems;  // what went wrong outside the scenes' cooks
    bool suggestKeepGoing = false;  // scenes left after a failure would cook with --keep-going

    size_t count(SceneState state) const;
    // Every scene cooked or up to date, and nothing else went wrong.
    bool succeeded() const;
};

// runId names this run: outcomes recorded under it were cooked now.
BatchSummary summarizeBatch(const std::vector<BatchScene>& scenes, const BatchLayout& layout,
                            const std::string& runId);

// "3.2 s".
std::string seconds(double value);

std::string summaryText(const BatchSummary& summary);
std::string summaryJson(const BatchSummary& summary, const BatchLayout& layout);
