/*
 * Tests summarizeBatch and the text, JSON and HTML it feeds. sceneIn makes a scene file and its
 * work folder. record writes the outcome a cook would leave, and on status 0 it also writes a
 * depfile and a stamp. summarizeBatch then tells this run's cooks from earlier ones by the
 * outcome's runId against the run id it is given. A scene the last run left failing, or never
 * cooked, counts as not run.
 */
#include "cookbatch/BatchSummary.h"
#include "cookbatch/ReportPage.h"

#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace
{

// Only the scene file and work folder are made; the material path is named but never written.
BatchScene sceneIn(const TempDir& dir, const std::string& name)
{
    const fs::path work = dir.path() / "build" / name;
    fs::create_directories(work);
    testsupport::writeFileText((dir.path() / name).string(), "scene");
    return {dir.path() / name, dir.path() / (name + ".material"), name, work, ""};
}

// Status 0 alone gets a depfile naming just the scene, plus a stamp, so that scene can pass
// isUpToDate. Another status leaves no stamp.
void record(const BatchScene& scene, const std::string& runId, int status, std::vector<std::string> errors = {})
{
    SceneOutcome outcome;
    outcome.runId = runId;
    outcome.status = status;
    outcome.errors = std::move(errors);
    std::string error;
    ASSERT_TRUE(writeSceneOutcome(outcomePath(scene), outcome, error)) << error;
    if (status == 0)
    {
        testsupport::writeFileText(dependencyPath(scene).string(), "cooked.stamp: " + scene.scene.string() + "\n");
        testsupport::writeFileText(stampPath(scene).string(), "cooked");
    }
}

} // namespace

TEST(BatchSummary, TellsThisRunsCooksFromEarlierOnesAndScenesLeftOver)
{
    TempDir dir;
    const BatchLayout layout{dir.path(), dir.path() / "build", dir.path() / "scenecook"};
    testsupport::writeFileText(layout.sceneCook.string(), "program");
    std::vector<BatchScene> scenes = {sceneIn(dir, "cooked.scene"), sceneIn(dir, "texts.scene"),
                                      sceneIn(dir, "failed.scene"), sceneIn(dir, "earlier.scene"),
                                      sceneIn(dir, "left.scene"),   sceneIn(dir, "back\\slash.scene")};
    // A refused scene has no outcome at all, yet it counts as Failed.
    scenes[5].refusal = "its path holds a backslash";
    record(scenes[0], "now", 0);
    record(scenes[1], "now", 0, {"Object Template type bundle is not valid!!!"});
    record(scenes[2], "now", 255, {"There is seems to no geom nodes, aborting"});
    record(scenes[3], "before", 0, {"an old text"});
    record(scenes[4], "before", 255);

    // Trace: "now" with status 0 is Cooked, with or without texts. "now" with 255 is Failed.
    // "before" with 0 and a stamp is UpToDate. "before" with 255 and no stamp is NotRun. The
    // refusal is Failed.
    BatchSummary summary = summarizeBatch(scenes, layout, "now");
    ASSERT_EQ(summary.scenes.size(), 6u);
    const SceneState expected[] = {SceneState::Cooked, SceneState::Cooked, SceneState::Failed,
                                   SceneState::UpToDate, SceneState::NotRun, SceneState::Failed};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(summary.scenes[i].state, expected[i]) << scenes[i].name;
    EXPECT_FALSE(summary.succeeded());

    // Seconds print with one decimal, so 2.25 shows as 2.2.
    summary.seconds = 2.25;
    const std::string text = summaryText(summary);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "cookbatch: 6 scenes in 2.2 s: 2 cooked, 2 failed, 1 up to date, 1 not run");
    EXPECT_NE(text.find("\n  cooked cooked.scene (0.0 s)\n"), std::string::npos) << text;
    // Each text a scene printed follows its line, indented six spaces.
    EXPECT_NE(text.find("  cooked with errors texts.scene\n      Object Template type bundle is not valid!!!\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  FAILED failed.scene (exit status 255; log: "), std::string::npos) << text;
    EXPECT_NE(text.find("      There is seems to no geom nodes, aborting\n"), std::string::npos) << text;
    // An up-to-date scene's recorded texts belong to the run that cooked it, so they are left out.
    EXPECT_EQ(text.find("an old text"), std::string::npos) << "an earlier run's texts are not this run's news";
    EXPECT_NE(text.find("  FAILED back\\slash.scene (not cooked: its path holds a backslash)\n"), std::string::npos)
        << text;
    // The --keep-going advice appears only when suggestKeepGoing is set.
    EXPECT_EQ(text.find("--keep-going"), std::string::npos) << "advice only where the option would help";
    summary.suggestKeepGoing = true;
    EXPECT_NE(summaryText(summary).find("--keep-going cooks them too"), std::string::npos);

    const std::string json = summaryJson(summary, layout);
    EXPECT_NE(json.find("\"failed\": 2"), std::string::npos) << json;
    EXPECT_NE(json.find("\"notRun\": 1"), std::string::npos) << json;
    const std::string html = reportHtml(summary, layout);
    EXPECT_NE(html.find("<span class=\"state\">failed (exit status 255)</span>"), std::string::npos) << html;
}

// Scene names and texts come from the tree, so the page must escape them rather than let them
// become markup.
TEST(BatchSummary, HtmlEscapesWhatTheTreeHolds)
{
    TempDir dir;
    const BatchLayout layout{dir.path(), dir.path() / "build", dir.path() / "scenecook"};
    const std::vector<BatchScene> scenes = {sceneIn(dir, "<b>&.scene")};
    record(scenes[0], "now", 255, {"<script>alert(1)</script>"});
    const std::string html = reportHtml(summarizeBatch(scenes, layout, "now"), layout);
    // The page's own script filters the list; the scene's texts stay text.
    EXPECT_EQ(html.find("<script>alert"), std::string::npos) << html;
    EXPECT_NE(html.find("&lt;b&gt;&amp;.scene"), std::string::npos) << html;
}
