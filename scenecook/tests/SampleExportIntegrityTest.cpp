#include "foundation/testing/DirectorySnapshot.h"
#include "foundation/testing/TestSupport.h"
#include "scene/SceneFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using testsupport::names;
using testsupport::Snapshot;
using testsupport::snapshot;

// The sample scenes through scenecook: after a good run every output is marked, then
// a run that fails at its very last write (a directory stands in the manifest's place)
// must leave every mark, the soldier's object-space normal map included, and
// add no file but the log and the errors file.
TEST(ExportIntegritySamples, AFailingLastWriteLeavesEveryOutputOfTheSampleScenes)
{
    testsupport::TempDir dir;
    const testsupport::ProgramResult samples = testsupport::runProgram("samplescenes", {dir.path().string()});
    ASSERT_EQ(samples.exitCode, 0) << samples.errors;
    for (const std::string name : {"crate", "jeep", "soldier"})
    {
        const std::string folder = dir.file("rawdata/" + name);
        const Snapshot inputs = snapshot(folder);
        const std::string scene = folder + "/" + name + ".scene";
        const testsupport::ProgramResult good = testsupport::runProgram("scenecook", {scene}, folder);
        ASSERT_EQ(good.exitCode, 0) << name << good.output;
        std::vector<std::string> outputs;
        for (const auto& [file, bytes] : snapshot(folder))
        {
            // An output is any file that the good run added to the folder.
            if (inputs.count(file) == 0)
            {
                outputs.push_back(file);
                // The marker contains the file's own name, so a file swapped with another would
                // also fail the later comparison.
                testsupport::writeFileText(folder + "/" + file, "earlier " + file);
            }
        }
        // Each scene names one more file that must be among its outputs. Jeep's entry is empty,
        // and the file.empty() test below skips it.
        const std::string kept = name == "soldier" ? "Textures/soldier_n_os.dds" : name == "crate" ? "uvs.tga" : "";
        for (const std::string& file : {name + ".nfo", name + ".con", kept})
            EXPECT_TRUE(file.empty() || std::find(outputs.begin(), outputs.end(), file) != outputs.end())
                << name << ": " << file;

        const std::string manifest = folder + "/" + name + ".nfo";
        std::filesystem::remove(manifest);
        // A directory in the manifest's place makes the run's last write fail.
        std::filesystem::create_directory(manifest);
        const testsupport::ProgramResult failed = testsupport::runProgram("scenecook", {scene}, folder);
        // The run returns -1, which the shell sees as 255.
        EXPECT_EQ(failed.exitCode, 255) << name;
        EXPECT_NE(failed.output.find(name + ".nfo (a directory is in its place)"), std::string::npos)
            << failed.output;
        std::filesystem::remove(manifest);
        // A marker file goes back in the manifest's place, so the manifest is also checked with
        // the other outputs below.
        testsupport::writeFileText(manifest, "earlier " + name + ".nfo");
        const Snapshot after = snapshot(folder);
        for (const std::string& file : outputs)
            EXPECT_EQ(testsupport::readFileText(folder + "/" + file), "earlier " + file) << name;
        std::string added;
        for (const auto& [file, bytes] : after)
            if (inputs.count(file) == 0 && std::find(outputs.begin(), outputs.end(), file) == outputs.end())
                added += file + " ";
        // The errors file is the only new file allowed. The trailing space comes from the join
        // above.
        EXPECT_EQ(added, name + ".errors.txt ") << name << ": " << names(after);
    }
}

// A large lightmapped scene stopped by SIGTERM as soon as its first staged file appears
// (LOD 0's lightmap is done, LOD 1's is being mapped): the run leaves no temporary file
// and every output of the earlier run keeps its bytes.
TEST(ExportIntegritySamples, AnExportStoppedBySigtermLeavesNoTemporaryFileAndEveryEarlierOutput)
{
    testsupport::TempDir dir;
    const std::string folder = dir.file("rawdata/field");
    std::filesystem::create_directories(folder);
    SceneFileWriter scene;
    MaterialFileWriter materials;
    const MaterialSpec ground{0, "field_ground", "StaticMesh.fx", "Base", {"textures/field_c.dds"}};
    // mesh0 becomes the LOD 0 instance and mesh1 the LOD 1 instance below.
    scene.addMesh(makeGridMesh(160, 160, 0.25f));
    materials.object("mesh0").material(ground);
    scene.addMesh(makeGridMesh(120, 120, 1.0f / 3));
    materials.object("mesh1").material(ground);
    // Transforms are added parent first, and '|' separates the levels of each path.
    scene.addTransform("root_staticMesh");
    scene.addTransform("root_staticMesh|geom0");
    scene.addTransform("root_staticMesh|geom0|lod0");
    scene.addMeshInstance("root_staticMesh|geom0|lod0|field", 0);
    scene.addTransform("root_staticMesh|geom0|lod1");
    scene.addMeshInstance("root_staticMesh|geom0|lod1|field", 1);
    const std::string scenePath = folder + "/field.scene";
    ASSERT_TRUE(scene.write(scenePath) && materials.write(folder + "/field.material"));

    const Snapshot inputs = snapshot(folder);
    const testsupport::ProgramResult good = testsupport::runProgram("scenecook", {scenePath}, folder);
    ASSERT_EQ(good.exitCode, 0) << good.output;
    std::vector<std::string> outputs;
    for (const auto& [file, bytes] : snapshot(folder))
    {
        if (inputs.count(file) == 0)
        {
            outputs.push_back(file);
            testsupport::writeFileText(folder + "/" + file, "earlier " + file);
        }
    }
    ASSERT_NE(std::find(outputs.begin(), outputs.end(), "meshes/field.staticmesh"), outputs.end());

    // This lists the file names of every .tmp file anywhere under the folder, searched
    // recursively.
    const auto stagedFiles = [&] {
        std::vector<std::string> staged;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.path().extension() == ".tmp")
                staged.push_back(entry.path().filename().string());
        return staged;
    };
    const std::string program = testsupport::binDir() + "/scenecook";
    // The test uses fork and exec instead of runProgram, so it holds the child's pid to signal it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The child's output goes to /dev/null. If chdir or exec fails, the child exits with 127.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        if (chdir(folder.c_str()) == 0)
            execl(program.c_str(), program.c_str(), scenePath.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    bool stopped = false;
    // With up to 60000 polls and 5 ms sleeps between them, the wait lasts at least about five
    // minutes. A child that exits first leaves stopped false, and the assertion below fails.
    for (int poll = 0; poll < 60000 && !stopped; ++poll)
    {
        if (waitpid(child, &status, WNOHANG) == child)
            break;
        if (!stagedFiles().empty())
            stopped = kill(child, SIGTERM) == 0;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (stopped)
        waitpid(child, &status, 0);
    ASSERT_TRUE(stopped) << "the export ended before it staged a file";
    // The child must have died of SIGTERM itself, not exited normally after it.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;

    // No staged .tmp file may survive the interrupted run.
    EXPECT_EQ(stagedFiles(), std::vector<std::string>());
    const Snapshot after = snapshot(folder);
    for (const std::string& file : outputs)
        EXPECT_EQ(testsupport::readFileText(folder + "/" + file), "earlier " + file);
    std::string added;
    for (const auto& [file, bytes] : after)
        if (inputs.count(file) == 0 && std::find(outputs.begin(), outputs.end(), file) == outputs.end())
            added += file + " ";
    // Unlike the failing-write test, no file at all may be added, not even an errors file.
    EXPECT_EQ(added, "");
}
