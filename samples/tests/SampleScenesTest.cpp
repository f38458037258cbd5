/*
 * Runs samplescenes into a temporary directory, then runs scenecook on each scene it wrote. For
 * each scene it checks that parsing finished, that the dump lists the expected count of each node
 * kind, and that certain material and UV lines appear. It also checks that the soldier's normal
 * map begins with the DDS magic.
 */
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace
{
// How many nodes of each kind the scene dump lists.
std::map<std::string, int> kindsInDump(const std::string& output)
{
    std::map<std::string, int> kinds;
    // The dump runs from the SCENE DATA banner to the first dashed banner after it. If either
    // banner is missing the map stays empty, so the count comparison fails.
    const size_t start = output.find(" --------- SCENE DATA ----------- \n");
    const size_t end = output.find(" --------- ------- ----------- \n", start);
    if (start == std::string::npos || end == std::string::npos)
        return kinds;
    std::istringstream dump(output.substr(start, end - start));
    std::string line;
    while (std::getline(dump, line))
    {
        const size_t open = line.find_first_not_of(' ');
        // A node line has '(' as its first non-space character. "  (UtilLocatorNode) driver_seat"
        // adds one to UtilLocatorNode.
        if (open == std::string::npos || line[open] != '(')
            continue;
        ++kinds[line.substr(open + 1, line.find(')', open) - open - 1)];
    }
    return kinds;
}
} // namespace

TEST(SampleScenes, EachLoadsAndDumpsItsNodeKinds)
{
    testsupport::TempDir dir;
    ASSERT_EQ(testsupport::runProgram("samplescenes", {dir.path().string()}).exitCode, 0);

    struct Case
    {
        const char* name;
        std::map<std::string, int> kinds;
        std::vector<std::string> lines; // further lines the dump must hold
    };
    // Each transform count equals the explicit addTransform calls plus one per mesh instance and
    // locator. For the crate that is 5 + 3 = 8; for the jeep it is 9 + 11 + 1 = 21.
    const Case cases[] = {
        {"crate",
         {{"RootNode", 1}, {"UtilTransformNode", 8}, {"UtilMeshNode", 3}},
         {"      0_mat: crate_wood\n      1_mat: crate_metal\n", "      0_mat: crate_collision\n"}},
        {"biped", {{"RootNode", 1}, {"UtilTransformNode", 1}, {"UtilJointNode", 7}}, {}},
        {"biped_walk", {{"RootNode", 1}, {"UtilTransformNode", 1}, {"UtilJointNode", 7}}, {}},
        {"soldier",
         {{"RootNode", 1}, {"UtilTransformNode", 5}, {"UtilJointNode", 7}, {"UtilMeshNode", 1}},
         {"   getUvSetCount: 1\n    0_getUvCount: ", "      0_mat: soldier_skin\n"}},
        {"jeep",
         {{"RootNode", 1}, {"UtilTransformNode", 21}, {"UtilMeshNode", 11}, {"UtilLocatorNode", 1}},
         {"(UtilLocatorNode) driver_seat\n", "      0_mat: jeep_collision\n"}},
    };
    for (const Case& c : cases)
    {
        const std::filesystem::path sceneDir = dir.path() / "rawdata" / c.name;
        const testsupport::ProgramResult run =
            testsupport::runProgram("scenecook", {(sceneDir / (std::string(c.name) + ".scene")).string()},
                                    sceneDir.string());
        // Printing the whole output on failure shows how far the parse got.
        EXPECT_NE(run.output.find("Done ParseFile()\n"), std::string::npos) << c.name << "\n" << run.output;
        EXPECT_EQ(kindsInDump(run.output), c.kinds) << c.name;
        for (const std::string& line : c.lines)
            EXPECT_NE(run.output.find(line), std::string::npos) << c.name << " lacks: " << line;
    }
    // The soldier's tangent-space normal map, which its export converts.
    const std::vector<uint8_t> map =
        testsupport::readFileBytes((dir.path() / "rawdata/soldier/Textures/soldier_n.dds").string());
    // At least 20 bytes are needed before the four-byte magic is read.
    ASSERT_GE(map.size(), 20u);
    EXPECT_EQ(std::string(map.begin(), map.begin() + 4), "DDS ");
}
