// The batch report as a person opens it: a real headless browser loads summary.html of a
// tree with failed, cooked-with-texts, cooked and up-to-date scenes.

#include "cookbatch/tests/HeadlessBrowser.h"
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using testsupport::runProgram;
using testsupport::TempDir;

namespace
{

// Crate and biped cook cleanly, "texts" is the crate with a material that names no
// texture (cooked, with a text), "broken" is no scene at all.
void makeTree(const fs::path& root)
{
    ASSERT_EQ(runProgram("samplescenes", {root.string()}).exitCode, 0);
    const fs::path raw = root / "rawdata";
    for (const char* unwanted : {"jeep", "soldier", "biped_walk"})
        fs::remove_all(raw / unwanted);
    fs::create_directories(raw / "texts");
    fs::copy_file(raw / "crate/crate.scene", raw / "texts/texts.scene");
    std::ifstream in(raw / "crate/crate.material");
    std::ofstream out(raw / "texts/texts.material");
    for (std::string line; std::getline(in, line);)
        if (line.find("metal_") == std::string::npos)
            out << line << "\n";
    fs::create_directories(raw / "broken");
    testsupport::writeFileText((raw / "broken/broken.scene").string(), "not a scene");
}

} // namespace

TEST(CookBatchReport, FailuresComeFirstAndEveryThumbnailLoadsInABrowser)
{
    TempDir dir;
    makeTree(dir.path() / "tree");
    const std::vector<std::string> run = {"run", "tree", "-B", "out", "-j", "2", "--keep-going"};
    ASSERT_EQ(runProgram("cookbatch", run, dir.path().string()).exitCode, 1);
    // The second run: the skeleton touched, so it cooks again; crate and texts are up to
    // date (texts keeps its text from its last cook); broken fails again.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    fs::last_write_time(dir.path() / "tree/rawdata/biped/biped.scene", fs::file_time_type::clock::now());
    const testsupport::ProgramResult second = runProgram("cookbatch", run, dir.path().string());
    ASSERT_EQ(second.exitCode, 1) << second.output << second.errors;

    const fs::path page = dir.path() / "out/summary.html";
    const std::string html = testsupport::readFileText(page.string());
    // Without scripts the page lists every scene in the order the browser shows.
    const size_t broken = html.find("data-name=\"rawdata/broken/broken.scene\"");
    const size_t texts = html.find("data-name=\"rawdata/texts/texts.scene\"");
    const size_t biped = html.find("data-name=\"rawdata/biped/biped.scene\"");
    const size_t crate = html.find("data-name=\"rawdata/crate/crate.scene\"");
    ASSERT_NE(crate, std::string::npos) << html;
    EXPECT_LT(broken, texts);
    EXPECT_LT(texts, biped);
    EXPECT_LT(biped, crate);
    EXPECT_NE(html.find("This mesh material crate_metal has no valid textures 0 &lt; 1"), std::string::npos) << html;
    EXPECT_EQ(html.find("http"), std::string::npos) << "nothing from the network";

    HeadlessBrowser browser;
    ASSERT_TRUE(browser.ready()) << browser.error();
    ASSERT_TRUE(browser.open("file://" + page.string()));
    // Wait until the page and its pictures have loaded.
    for (int attempt = 0; attempt < 100 && browser.run("return document.readyState") != "complete"; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const nlohmann::json rows = browser.run(
        "return [...document.querySelectorAll('#scenes tbody tr')].map(r => [r.dataset.name, r.className])");
    ASSERT_EQ(rows.size(), 4u) << rows.dump();
    EXPECT_EQ(rows[0], nlohmann::json({"rawdata/broken/broken.scene", "failed"}));
    EXPECT_EQ(rows[1], nlohmann::json({"rawdata/texts/texts.scene", "texts"}));
    EXPECT_EQ(rows[2], nlohmann::json({"rawdata/biped/biped.scene", "cooked"}));
    EXPECT_EQ(rows[3], nlohmann::json({"rawdata/crate/crate.scene", "uptodate"}));
    // Every cooked scene's thumbnail, decoded.
    const nlohmann::json images =
        browser.run("return [...document.images].map(i => [i.alt, i.complete && i.naturalWidth > 0])");
    ASSERT_EQ(images.size(), 3u) << images.dump();
    for (const nlohmann::json& image : images)
        EXPECT_TRUE(image[1].get<bool>()) << image.dump();
    // The amber of texts differs from the green of a clean cook.
    EXPECT_EQ(browser.run("return getComputedStyle(document.querySelector('tr.texts .state')).backgroundColor"),
              "rgb(249, 168, 37)");
    // The filter box shows where scripts run and narrows the list.
    EXPECT_EQ(browser.run("const box = document.getElementById('filter'); box.value = 'crate';"
                          "box.dispatchEvent(new Event('input'));"
                          "return [...document.querySelectorAll('#scenes tbody tr')].filter(r => !r.hidden).length"),
              1);
    browser.run("const box = document.getElementById('filter'); box.value = ''; box.dispatchEvent(new Event('input'))");
    const std::vector<uint8_t> screenshot = browser.screenshot();
    ASSERT_GT(screenshot.size(), 1000u);
    // Kept beside the test's other files, for a person to look at.
    testsupport::writeFileBytes((fs::current_path() / "report-screenshot.png").string(), screenshot);

    // The crate's detail page shows its LODs, collision mesh and lightmap layouts.
    const fs::path detail = dir.path() / "out/scenes/rawdata/crate/crate.scene/report.html";
    ASSERT_TRUE(browser.open("file://" + detail.string()));
    const nlohmann::json pictures =
        browser.run("return [...document.images].map(i => [i.alt, i.complete && i.naturalWidth > 0])");
    EXPECT_EQ(pictures, nlohmann::json::parse(R"([["crate.collisionmesh", true], ["crate.samp", true],
                                                   ["crate.samp_01", true], ["crate.staticmesh", true]])"));
}

TEST(CookBatchReport, NoPreviewsMakesNoPictures)
{
    TempDir dir;
    makeTree(dir.path() / "tree");
    runProgram("cookbatch", {"run", "tree", "-B", "out", "--keep-going", "--no-previews"}, dir.path().string());
    EXPECT_FALSE(fs::exists(dir.path() / "out/scenes/rawdata/crate/crate.scene/preview"));
    const std::string ninja = testsupport::readFileText(dir.file("out/build.ninja"));
    EXPECT_EQ(ninja.find("rule preview"), std::string::npos);
    EXPECT_EQ(testsupport::readFileText(dir.file("out/summary.html")).find("<img"), std::string::npos);
}
