// The helpers as a script calls them: every call of one maxbridge-run shares the
// plug-in's state (open files, the export database, the text result).

#include "foundation/testing/TestSupport.h"
#include "scene/MaterialLibrary.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>

using nlohmann::json;
using testsupport::readFileBytes;
using testsupport::readFileText;
using testsupport::TempDir;
using testsupport::writeFileBytes;
using testsupport::writeFileText;

namespace fs = std::filesystem;

namespace
{

// Runs the calls (one JSON array per line) in dir and returns their results in order;
// every call must have run.
json resultsOf(const TempDir& dir, const std::string& calls)
{
    writeFileText(dir.file("calls.txt"), calls);
    const testsupport::ProgramResult run =
        testsupport::runProgram("maxbridge-run", {dir.file("calls.txt")}, dir.path().string());
    // The run must exit with 0 and write nothing to its error stream.
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    json results = json::array();
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
    {
        const json answer = json::parse(line);
        // Every output line is an object whose status must be 1; a line without "result" adds
        // null.
        EXPECT_EQ(answer["status"], 1) << line;
        results.push_back(answer.value("result", json()));
    }
    return results;
}

void makeFile(const TempDir& dir, const std::string& path, time_t seconds)
{
    const fs::path full = dir.path() / path;
    fs::create_directories(full.parent_path());
    writeFileText(full.string(), "x");
    // Sets both the access time and the modification time to seconds, the times the export
    // database stores and compares.
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, full.c_str(), times, 0), 0);
}

} // namespace

TEST(HelperCallsRun, ExportDatabaseFindsChangedSources)
{
    TempDir dir;
    makeFile(dir, "C:/art/tanks/t1.max", 1000000);
    makeFile(dir, "C:/art/notes", 1000000);
    makeFile(dir, "D:/out/tanks/t1.staticmesh", 1000000);
    makeFile(dir, "D:/out/notes.staticmesh", 1000000);
    const std::string gatherInfo = R"(["vhExportDB_setGatherInfo", "C:\\art\\*", "D:\\out\\*", "*.max||notes|", "|.staticmesh"])";

    // Traced: setGatherInfo 0, gatherInfo finds 2 changed sources with no entries yet, index -1
    // gives "", the adds, save and reset give 0, the count after reset is 0, and after loading the
    // saved entries gatherInfo finds nothing changed.
    EXPECT_EQ(resultsOf(dir, gatherInfo + R"(
["vhExportDB_gatherInfo"]
["vhExportDB_getChangedFilename", 0]
["vhExportDB_getChangedFilename", 1]
["vhExportDB_getChangedFilename", -1]
["vhExportDB_addEntry", "tanks\\t1.max"]
["vhExportDB_addEntryEx", "notes", "C:/art/notes"]
["vhExportDB_save", "export.db"]
["vhExportDB_reset"]
["vhExportDB_getChangedFileCount"]
["vhExportDB_load", "export.db"]
["vhExportDB_gatherInfo"]
)"),
              json::parse(R"([0, 2, "tanks\\t1.max", "notes", "", 0, 0, 0, 0, 0, 0, 0])"));

    // Every field is a little-endian 32-bit value, and names are stored with their length and no
    // terminator: 8 + 4 + 12 + 4 + 4 + 5 + 4 = 41 bytes.
    const std::vector<uint8_t> saved = readFileBytes(dir.file("export.db"));
    // Version 2, two entries: "tanks\t1.max" and "notes", both at 1000000 (0x000F4240).
    const std::string expected("\2\0\0\0\2\0\0\0\x0C\0\0\0tanks\\t1.max\x40\x42\x0F\0"
                               "\5\0\0\0notes\x40\x42\x0F\0",
                               8 + 4 + 12 + 4 + 4 + 5 + 4);
    EXPECT_EQ(saved, std::vector<uint8_t>(expected.begin(), expected.end()));

    // A later run: the touched source is changed again, the other is not.
    makeFile(dir, "C:/art/tanks/t1.max", 1000001);
    writeFileBytes(dir.file("v1.db"), {1, 0, 0, 0, 0, 0, 0, 0});
    // The version-1 file gives -1, and gatherInfo then still sees only t1.max (now 1000001) as
    // changed, so the failed load kept the entries loaded just before it.
    EXPECT_EQ(resultsOf(dir, gatherInfo + R"(
["vhExportDB_load", "export.db"]
["vhExportDB_load", "v1.db"]
["vhExportDB_gatherInfo"]
["vhExportDB_getChangedFilename", 0]
)"),
              json::parse(R"([0, 0, -1, 1, "tanks\\t1.max"])"));
}

// Handles are not reused after fclose: the later files get 2, 3 and 4. Closing handle 1 a second
// time gives -1, reading the closed handle gives 0, and a failed fopen gives 0. readByte is
// unsigned (0xFF gives 255). readShort with one byte left gives 127 from that byte alone, after
// which eof gives 16 instead of 0.
TEST(HelperCallsRun, BinaryFilesThroughHandles)
{
    TempDir dir;
    writeFileBytes(dir.file("strings.bin"), {'a', 'b', 0, 'c', 'd', 0});
    writeFileBytes(dir.file("six.bin"), {'a', 'b', 'c', 'd', 'e', 'f'});
    writeFileBytes(dir.file("tail.bin"), {0xFF, 0x7F});

    // Handles are numbered from 1 in the order fopen hands them out.
    EXPECT_EQ(resultsOf(dir, R"(["fopen", "out.bin", "wb"]
["writeShort", 1, 74565]
["writeString", 1, "ab"]
["writeString2", 1, "ab"]
["fclose", 1]
["fclose", 0]
["fclose", 1]
["fopen", "strings.bin", "rb"]
["readString", 2]
["ftell", 2]
["readString", 2]
["ftell", 2]
["fopen", "six.bin", "rb"]
["readString2", 3, 3]
["ftell", 3]
["fopen", "tail.bin", "rb"]
["readByte", 4]
["eof", 4]
["readShort", 4]
["eof", 4]
["fopen", "missing.bin", "rb"]
["readByte", 1]
)"),
              json::parse(R"([1, 2, 3, 2, 0, 0, -1, 2, "ab", 3, "cd", 6, 3, "abc", 3, 4, 255, 0, 127, 16, 0, 0])"));
    // 74565 is 0x12345, so writeShort writes its low 16 bits as 45 23 and reports 2 bytes;
    // writeString adds a terminator (3 bytes) and writeString2 does not (2 bytes).
    EXPECT_EQ(readFileBytes(dir.file("out.bin")), (std::vector<uint8_t>{0x45, 0x23, 'a', 'b', 0, 'a', 'b'}));
}

TEST(HelperCallsRun, SettingsFiles)
{
    TempDir dir;
    writeFileText(dir.file("screen.ini"), "Width=640\r\nheight=480\r\n");
    writeFileText(dir.file("ab.ini"), "a=1\r\nb=2\r\n");
    // Keys match case-insensitively as line prefixes, and the value is whatever follows the key's
    // length plus one character: "Wid" on "Width=640" skips four characters and gives "h=640".
    EXPECT_EQ(resultsOf(dir, R"(["getINISetting", "screen.ini", "HEIGHT"]
["getINISetting", "screen.ini", "Wid"]
["getINISetting", "missing.ini", "a"]
["setINISetting", "ab.ini", "a", "5"]
["setINISetting", "screen.ini", "Wid", "800"]
)"),
              json::parse(R"(["480", "h=640", "", 0, 0])"));
    // setINISetting removes the matching line and appends key=value at the end; "Wid" also removes
    // "Width=640".
    EXPECT_EQ(readFileText(dir.file("ab.ini")), "b=2\r\na=5\r\n");
    EXPECT_EQ(readFileText(dir.file("screen.ini")), "height=480\r\nWid=800\r\n");
}

TEST(HelperCallsRun, MaterialsAppendedReadBackAsOneObject)
{
    TempDir dir;
    writeFileText(dir.file("crate.material"), "<mesh9>\r\n\r\n");
    // The semicolon text holds id, name, fx file, technique and '|'-separated textures; it is
    // appended after an <mesh0> header, and a missing directory gives -1.
    EXPECT_EQ(resultsOf(dir, R"(["saveMaterial", "crate.material", "mesh0", "1;Wood;fx/a.fx;Base;t1.dds|t2.dds"]
["saveMaterial", "missing\\crate.material", "mesh0", ""]
)"),
              json::parse("[0, -1]"));
    const std::string text = readFileText(dir.file("crate.material"));
    EXPECT_EQ(text, "<mesh9>\r\n\r\n<mesh0>\r\n\r\nMAT 1 \"Wood\"\r\nFX \"fx/a.fx\"\r\nTechnique \"Base\"\r\n"
                    "Texture \"t1.dds\"\r\nTexture \"t2.dds\"\r\n\r\n");

    // Read back, the appended block becomes a second object (index 1) following mesh9.
    MaterialLibrary library;
    library.parse(text);
    ASSERT_EQ(library.getObjectCount(), 2u);
    ASSERT_EQ(library.getMaterials(1).size(), 1u);
    const GsMaterial& wood = *library.getMaterials(1)[0];
    EXPECT_EQ(wood.id, 1);
    EXPECT_EQ(wood.name, "Wood");
    EXPECT_EQ(wood.fxFileName, "fx/a.fx");
    EXPECT_EQ(wood.techniqueName, "Base");
    EXPECT_EQ(wood.textures, (std::vector<std::string>{"t1.dds", "t2.dds"}));
}

TEST(HelperCallsRun, DirectoriesFilesAndProcesses)
{
    TempDir dir;
    writeFileText(dir.file("kept.txt"), "contents");
    // Traced: the repeated makeDirExist gives -1, fgets keeps the newline, both pathExists calls
    // give 0, deleting the file gives 1 and the directory 0, and shellLaunch gives 2, which is 32
    // or less.
    EXPECT_EQ(resultsOf(dir, R"(["makeDirExist", "C:\\x\\y\\z"]
["makeDirExist", "C:\\x\\y\\z"]
["runDosBatch", "sleep 0.2; echo done > C:/x/y/z/ran.txt"]
["fopen", "C:\\x\\y\\z\\ran.txt", "r"]
["fgets", 1]
["pathExists", "kept.txt"]
["pathExists", "C:\\x\\new.txt"]
["deleteFileVH", "C:\\x\\y\\z\\ran.txt"]
["deleteFileVH", "C:\\x\\y\\z"]
["getRegKey1", "", "SOFTWARE\\Missing", "Path"]
["shellLaunch", "missing.doc", ""]
)"),
              json::parse(R"([0, -1, 0, 1, "done\n", 0, 0, 1, 0, "", 2])"));
    EXPECT_EQ(readFileText(dir.file("kept.txt")), "contents");
    // The "C:" paths resolve inside the run's working directory dir.
    EXPECT_FALSE(fs::exists(dir.path() / "C:/x/new.txt"));
    EXPECT_TRUE(fs::is_directory(dir.path() / "C:/x/y/z"));
}
