/*
 * Runs the cookview program as a separate process and checks its exit codes, messages and output.
 * Asking for --help gives 0 and the usage text. Each wrong command line gives 2 and a one-line
 * message. Inputs that cannot be read, or outputs that cannot be written, give 1 and leave an
 * existing output alone. --info prints exact JSON for each sample kind.
 */
#include "cookview/CookViewCommand.h"
#include "cookview/tests/CookedSamples.h"
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

TEST(CookViewCommand, HelpAndWrongCommandLines)
{
    const testsupport::ProgramResult help = testsupport::runProgram("cookview", {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.output, cookViewUsage());

    // message is the first line expected on standard error, after the "cookview: " prefix.
    struct Case
    {
        std::vector<std::string> arguments;
        const char* message;
    };
    // "12" is below kMinPanelSize (64). "64x" is refused although it starts with a valid number,
    // so the whole value must parse.
    const Case cases[] = {
        {{}, "no input file"},
        {{"a.staticmesh"}, "give one of -o OUT.png, --gltf OUT.glb and --info"},
        {{"a.staticmesh", "-o", "a.png", "--gltf", "a.glb"}, "give one of -o OUT.png, --gltf OUT.glb and --info"},
        {{"a.staticmesh", "-o"}, "-o needs a value"},
        {{"a.staticmesh", "-o", "a.png", "--size", "12"}, "--size takes a number from 64 to 8192, not \"12\""},
        {{"a.staticmesh", "-o", "a.png", "--size", "64x"}, "--size takes a number from 64 to 8192, not \"64x\""},
        {{"a.staticmesh", "-o", "a.png", "--lod", "-1"}, "--lod takes a number from 0 to 65535, not \"-1\""},
        {{"a.staticmesh", "-o", "a.png", "--view", "back"}, "--view takes front, side, top or iso, not \"back\""},
        {{"a.staticmesh", "-o", "a.png", "--colour"}, "unknown option --colour"},
        {{"a.staticmesh", "b.staticmesh", "-o", "a.png"}, "more than one input file (a.staticmesh, b.staticmesh)"},
        {{"a.txt", "-o", "a.png"}, "a.txt: not a file kind cookview reads (see --help)"},
    };
    for (const Case& c : cases)
    {
        const testsupport::ProgramResult run = testsupport::runProgram("cookview", c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        // Only the first line of standard error is compared, so a run may print more after it.
        EXPECT_EQ(run.errors.substr(0, run.errors.find('\n')), std::string("cookview: ") + c.message);
        // A wrong command line writes nothing to standard output.
        EXPECT_EQ(run.output, "");
    }
}

TEST(CookViewCommand, BadInputsExitWithOneAndLeaveTheOutput)
{
    testsupport::TempDir dir;
    const std::string out = dir.file("out.png");
    // The output file exists beforehand with known text, so any write to it, even a partial one,
    // would show.
    testsupport::writeFileText(out, "kept");
    std::vector<uint8_t> crate = testsupport::readFileBytes(cookedSample("crate", "meshes/crate.staticmesh"));
    // Keeping only the first half of a real mesh makes its reader fail part way through rather
    // than at the start.
    crate.resize(crate.size() / 2);
    testsupport::writeFileBytes(dir.file("cut.staticmesh"), crate);
    // Each of these files is built to fail one reader; the case list below gives the message that
    // reader should report.
    testsupport::writeFileBytes(dir.file("cut.collisionmesh"), {0, 0, 0, 0, 10, 0, 0, 0, 1, 0, 0, 0});
    testsupport::writeFileBytes(dir.file("old.ske"), {1, 0, 0, 0, 0, 0, 0, 0});
    testsupport::writeFileBytes(dir.file("empty.samp_00"), {});
    testsupport::writeFileBytes(dir.file("mapped.tga"), std::vector<uint8_t>(18, 1));

    struct Case
    {
        std::string input;
        std::string message;
        std::vector<std::string> more;
    };
    // The cut mesh's message is checked only as far as its path, since the rest depends on where
    // the reader stops. The last case reads a valid crate but names an output folder that does not
    // exist, so it fails at the write and the message starts with the output path.
    const Case cases[] = {
        {dir.file("missing.staticmesh"), "can't open file: " + dir.file("missing.staticmesh"), {}},
        {dir.file("cut.staticmesh"), dir.file("cut.staticmesh") + ": ", {}},
        {dir.file("cut.collisionmesh"), dir.file("cut.collisionmesh") + ": slot count 1 runs past the end of the file", {}},
        {dir.file("old.ske"), dir.file("old.ske") + ": version 1 (expected 2)", {}},
        {dir.file("empty.samp_00"), dir.file("empty.samp_00") + ": the file does not start with SMP2", {}},
        {dir.file("mapped.tga"), dir.file("mapped.tga") + ": image type 1 (only true-colour and greyscale are read)", {}},
        {cookedSample("crate", "meshes/crate.staticmesh"), dir.file("none/out.png") + ": ", {"-o", dir.file("none/out.png")}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> arguments = {c.input};
        arguments.insert(arguments.end(), c.more.begin(), c.more.end());
        // Cases that bring their own arguments already name their output; the rest write to out.
        if (c.more.empty())
            arguments.insert(arguments.end(), {"-o", out});
        const testsupport::ProgramResult run = testsupport::runProgram("cookview", arguments);
        EXPECT_EQ(run.exitCode, 1) << c.input << "\n" << run.errors;
        // rfind from position 0 is a prefix test: it returns 0 only when errors starts with the
        // expected text.
        EXPECT_EQ(run.errors.rfind("cookview: " + c.message, 0), 0u) << run.errors;
        // The failed run left the prepared output untouched.
        EXPECT_EQ(testsupport::readFileText(out), "kept") << c.input;
    }

    // A geom or LOD the file lacks is a wrong command line.
    const testsupport::ProgramResult lod =
        testsupport::runProgram("cookview", {cookedSample("crate", "meshes/crate.staticmesh"), "-o", out, "--lod", "2"});
    // Unlike the unreadable files above, this exits with 2. The crate's geom 0 has 2 LODs, so LOD
    // 2 is out of range.
    EXPECT_EQ(lod.exitCode, 2);
    EXPECT_NE(lod.errors.find("LOD 2 does not exist (geom 0 has 2)"), std::string::npos) << lod.errors;
}

TEST(CookViewCommand, InfoPrintsWhatEachFileHolds)
{
    struct Case
    {
        std::string file;
        const char* json;
    };
    // The output must equal these strings exactly, so it uses the same key order and no spaces.
    // For example, the crate lists two LODs with 24 and 12 triangles.
    const Case cases[] = {
        {cookedSample("crate", "meshes/crate.staticmesh"),
         R"({"geoms":[{"lods":[{"materials":2,"triangles":24},{"materials":1,"triangles":12}]}],"kind":"staticmesh"})"},
        {cookedSample("biped", "biped.ske"), R"({"bones":7,"kind":"skeleton"})"},
        {cookedSample("biped_walk", "biped_walk.kaf"), R"({"bones":7,"frames":16,"kind":"animation"})"},
    };
    for (const Case& c : cases)
    {
        const testsupport::ProgramResult run = testsupport::runProgram("cookview", {c.file, "--info"});
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.output, std::string(c.json) + "\n");
    }
    const testsupport::ProgramResult collision =
        testsupport::runProgram("cookview", {cookedSample("crate", "meshes/crate.collisionmesh"), "--info"});
    // Only the start of the collision JSON is checked, up to the first mesh's face count.
    EXPECT_EQ(collision.output.rfind(R"({"kind":"collisionmesh","meshes":[{"faces":)", 0), 0u) << collision.output;
}
