/*
 * Turns a batch's scenes into a BatchSummary and renders it as console text and as JSON.
 * summarizeBatch picks each scene's state from its refusal, the outcome file its cook wrote and
 * the run id, and falls back on isUpToDate when that outcome is not from this run. count and
 * succeeded tally those states, and summaryText and summaryJson read them from the same summary.
 */
#include "cookbatch/BatchSummary.h"

#include "foundation/FormatString.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace
{

// The names written to the JSON "state" field; the empty string covers only values outside the
// four.
const char* stateName(SceneState state)
{
    switch (state)
    {
    case SceneState::Cooked:
        return "cooked";
    case SceneState::Failed:
        return "failed";
    case SceneState::UpToDate:
        return "up to date";
    case SceneState::NotRun:
        return "not run";
    }
    return "";
}

} // namespace

std::string seconds(double value)
{
    return formatFixed(value, 1) + " s";
}

size_t BatchSummary::count(SceneState state) const
{
    size_t n = 0;
    for (const SceneReport& report : scenes)
        n += report.state == state;
    return n;
}

bool BatchSummary::succeeded() const
{
    // Only Cooked and UpToDate scenes are allowed, and any problem outside the scenes' cooks also
    // makes the batch fail.
    return problems.empty() && count(SceneState::Failed) == 0 && count(SceneState::NotRun) == 0;
}

BatchSummary summarizeBatch(const std::vector<BatchScene>& scenes, const BatchLayout& layout,
                            const std::string& runId)
{
    BatchSummary summary;
    for (const BatchScene& scene : scenes)
    {
        SceneReport report;
        report.scene = &scene;
        std::string ignored;
        // Refused scenes count as failed without their outcome file being read; the refusal
        // becomes the start error that describeEnd can report.
        if (!scene.refusal.empty())
        {
            report.state = SceneState::Failed;
            report.outcome.startError = scene.refusal;
        }
        else if (readSceneOutcome(outcomePath(scene), report.outcome, ignored) && report.outcome.runId == runId)
        {
            report.state = report.outcome.succeeded() ? SceneState::Cooked : SceneState::Failed;
        }
        else
        {
            // An earlier successful outcome is kept as lastCook before the outcome is cleared.
            if (report.outcome.succeeded())
                report.lastCook = report.outcome;  // the texts the report keeps
            report.outcome = SceneOutcome();  // an earlier run's: not this run's news
            // A scene not cooked in this run is either current or was left out of date.
            report.state = isUpToDate(scene, layout) ? SceneState::UpToDate : SceneState::NotRun;
        }
        summary.scenes.push_back(std::move(report));
    }
    return summary;
}

// "cookbatch: 5 scenes in 3.2 s: 2 cooked, 1 failed, 2 up to date".
static std::string summaryHeadline(const BatchSummary& summary)
{
    std::string text = "cookbatch: " + std::to_string(summary.scenes.size()) + " scenes in " +
                       seconds(summary.seconds) + ": " + std::to_string(summary.count(SceneState::Cooked)) +
                       " cooked, " + std::to_string(summary.count(SceneState::Failed)) + " failed, " +
                       std::to_string(summary.count(SceneState::UpToDate)) + " up to date";
    // The not-run count appears only when it is nonzero.
    if (const size_t notRun = summary.count(SceneState::NotRun))
        text += ", " + std::to_string(notRun) + " not run";
    return text;
}

std::string summaryText(const BatchSummary& summary)
{
    std::string text = summaryHeadline(summary) + "\n";
    // Scenes cooked cleanly are named while the list stays short; the report names all.
    constexpr size_t kCookedListed = 20;
    // Counted first, so listing applies to all clean scenes or none: with 20 clean scenes each
    // gets a line, and with 21 none does.
    size_t cookedClean = 0;
    for (const SceneReport& report : summary.scenes)
        cookedClean += report.state == SceneState::Cooked && report.outcome.errors.empty();
    for (const SceneReport& report : summary.scenes)
    {
        const bool failed = report.state == SceneState::Failed;
        const bool cooked = report.state == SceneState::Cooked;
        if (cooked && report.outcome.errors.empty() && cookedClean <= kCookedListed)
            text += "  cooked " + report.scene->name + " (" + seconds(report.outcome.seconds) + ")\n";
        // Only failed scenes and scenes cooked with errors get a line carrying their texts.
        if (!failed && !(cooked && !report.outcome.errors.empty()))
            continue;
        text += std::string(failed ? "  FAILED " : "  cooked with errors ") + report.scene->name;
        // Refused scenes show their refusal; other failures show how the cook ended and where its
        // log is.
        if (failed && !report.scene->refusal.empty())
            text += " (not cooked: " + report.scene->refusal + ")";
        else if (failed)
            text += " (" + report.outcome.describeEnd() + "; log: " + cookLogPath(*report.scene).string() + ")";
        text += "\n";
        for (const std::string& error : report.outcome.errors)
            text += "      " + error + "\n";
    }
    // The hint appears only when scenes were not run and --keep-going was not given.
    if (summary.count(SceneState::NotRun) && summary.suggestKeepGoing)
        text += "  Scenes not run were left after a failure; --keep-going cooks them too.\n";
    for (const std::string& problem : summary.problems)
        text += "  " + problem + "\n";
    return text;
}

std::string summaryJson(const BatchSummary& summary, const BatchLayout& layout)
{
    json scenes = json::array();
    for (const SceneReport& report : summary.scenes)
    {
        json entry = {{"scene", report.scene->name},
                      {"state", stateName(report.state)},
                      {"workDirectory", report.scene->workDirectory.string()}};
        // End, errors and seconds are written only for scenes this run handled; for up-to-date and
        // not-run scenes summarizeBatch has cleared the outcome.
        if (report.state == SceneState::Cooked || report.state == SceneState::Failed)
        {
            entry["end"] = report.outcome.describeEnd();
            entry["errors"] = report.outcome.errors;
            entry["seconds"] = report.outcome.seconds;
        }
        scenes.push_back(std::move(entry));
    }
    const json document = {{"tree", layout.tree.string()},
                           {"buildDirectory", layout.buildDirectory.string()},
                           {"seconds", summary.seconds},
                           {"cooked", summary.count(SceneState::Cooked)},
                           {"failed", summary.count(SceneState::Failed)},
                           {"upToDate", summary.count(SceneState::UpToDate)},
                           {"notRun", summary.count(SceneState::NotRun)},
                           {"problems", summary.problems},
                           {"scenes", std::move(scenes)}};
    // An indent of two spaces; with error_handler_t::replace, invalid UTF-8 in names or texts is
    // written as replacement characters instead of making dump throw.
    return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}
