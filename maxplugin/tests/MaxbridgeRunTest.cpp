/*
 * Drives the maxbridge-run program and checks what it prints and how it exits. Each test calls
 * testsupport::runProgram either with command-line flags only (--help, --describe) or with a calls
 * file that runCalls first writes into a temporary directory. Standard output must carry only the
 * requested answer: JSON lines or the description. Diagnostics and plug-in console text go to
 * standard error, unless --console inline folds them into each JSON line. Exit code 0 means
 * success, 1 an input file that cannot be opened, and 2 a bad command line or a malformed call
 * line.
 */
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace
{

// Writes the call lines unchanged to calls.txt inside dir and runs the program with that file as
// its only argument, also handing runProgram the directory's path.
testsupport::ProgramResult runCalls(const testsupport::TempDir& dir, const std::string& calls)
{
    testsupport::writeFileText(dir.file("calls.txt"), calls);
    return testsupport::runProgram("maxbridge-run", {dir.file("calls.txt")}, dir.path().string());
}

} // namespace

TEST(MaxbridgeRun, HelpPrintsTheUsage)
{
    const testsupport::ProgramResult help = testsupport::runProgram("maxbridge-run", {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // rfind with position 0 can only match at the very start, so this is a starts-with check and
    // further usage text may follow.
    EXPECT_EQ(help.output.rfind("usage: maxbridge-run [--console stderr|inline] [FILE]\n", 0), 0u) << help.output;
}

// The values a host reads through the library's entry points, its class descriptor and
// the published interface.
TEST(MaxbridgeRun, DescribesTheLoadedLibrary)
{
    // --json turns the description into one JSON document that is parsed whole below, so any extra
    // text on standard output would make parse throw and fail the test.
    const testsupport::ProgramResult run = testsupport::runProgram("maxbridge-run", {"--describe", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const nlohmann::json summary = nlohmann::json::parse(run.output);
    EXPECT_EQ(summary["description"], "VH Tool Helpers");
    EXPECT_EQ(summary["classes"], 1);
    EXPECT_EQ(summary["version"], 0x23281500);
    EXPECT_EQ(summary["class"],
              nlohmann::json::parse(R"({"name":"Maxplug_vhtools","category":"Global VH Util","internalName":"Maxbridge",
                                       "public":true,"superClassId":4320,"classId":[903062384,67329027]})"));
    // The same class id again in hexadecimal, so the decimal literals above and these hex words
    // must stay equal.
    EXPECT_EQ(summary["class"]["classId"], nlohmann::json::array({0x35D3A370u, 0x04035C03u}));
    EXPECT_EQ(summary["interface"]["name"], "qornmdtOps");
    EXPECT_EQ(summary["interface"]["id"], nlohmann::json::array({0x2F598570u, 0x074CB3ABu}));
    EXPECT_EQ(summary["interface"]["flags"], 12);
    EXPECT_EQ(summary["interface"]["enumerations"],
              nlohmann::json::parse(R"([{"id":0,"entries":[["floatingInterface",0]]}])"));

    // Each function as name(parameter types) -> result, with the type codes float 0,
    // int 1, string 8 and node 17.
    const std::vector<std::string> expected = {
        "importMeshFile(8,1,0)17", "saveMaterial(8,8,8)1", "pathExists(8)1", "runDosBatch(8)1",
        "shellLaunch(8,8)1", "getRegKey1(8,8,8)8", "makeDirExist(8)1", "deleteFileVH(8)1",
        "getINISetting(8,8)8", "setINISetting(8,8,8)1", "vhExportDB_reset()1", "vhExportDB_load(8)1",
        "vhExportDB_save(8)1", "vhExportDB_setGatherInfo(8,8,8,8)1", "vhExportDB_gatherInfo()1",
        "vhExportDB_getChangedFileCount()1", "vhExportDB_getChangedFilename(1)8", "vhExportDB_addEntryEx(8,8)1",
        "vhExportDB_addEntry(8)1", "fopen(8,8)1", "fclose(1)1", "fseek(1,1,1)1", "ftell(1)1",
        "writeByte(1,1)1", "writeShort(1,1)1", "writeLong(1,1)1", "writeFloat(1,0)1", "writeString(1,8)1",
        "writeString2(1,8)1", "readByte(1)1", "readShort(1)1", "readLong(1)1", "readFloat(1)0",
        "readString(1)8", "readString2(1,1)8", "fgets(1)8", "eof(1)1"};
    const nlohmann::json& functions = summary["interface"]["functions"];
    // The count is asserted first so that functions[i] in the loop below stays in range.
    ASSERT_EQ(functions.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const nlohmann::json& function = functions[i];
        // Ids are the zero-based positions in the list, which is why call files elsewhere address
        // importMeshFile as 0 and eof as 36.
        EXPECT_EQ(function["id"], i);
        std::string signature = function["name"].get<std::string>() + "(";
        // Each parameter is a [name, type] pair and only the type code goes into the signature,
        // with a comma before every code but the first; e.g. pathExists with one string builds
        // "pathExists(" then "8" then ")1".
        for (const nlohmann::json& parameter : function["parameters"])
            signature += (signature.back() == '(' ? "" : ",") + std::to_string(parameter[1].get<int>());
        signature += ")" + std::to_string(function["result"].get<int>());
        EXPECT_EQ(signature, expected[i]);
    }
    // Index 21 is fseek; this pins its parameter names exactly as published, in order.
    EXPECT_EQ(functions[21]["parameters"], nlohmann::json::parse(R"([["valueA",1],["valueB",1],["valueB",1]])"));
    // Index 13 is vhExportDB_setGatherInfo; only the name of its fourth parameter is checked here.
    EXPECT_EQ(functions[13]["parameters"][3][0], "destExts");
}

TEST(MaxbridgeRun, DescribesTheFunctionsInATableForPeople)
{
    const testsupport::ProgramResult run = testsupport::runProgram("maxbridge-run", {"--describe"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The table opens with three summary lines and a blank line, then a header row and one
    // fixed-width row per function, with the id right-aligned and each parameter written as type
    // then name.
    EXPECT_EQ(run.output.rfind("library:   VH Tool Helpers, version 0x23281500, 1 class\n"
                               "class:     Maxplug_vhtools\n"
                               "interface: qornmdtOps (0x2F598570, 0x074CB3AB)\n\n"
                               " id  function                        result  parameters\n"
                               "  0  importMeshFile                  node    string valueA, int valueB, float valueC\n",
                               0),
              0u)
        << run.output;
    // A middle row may sit anywhere in the output, while the last row must end the output, newline
    // included.
    EXPECT_NE(run.output.find("\n 21  fseek                           int     int valueA, int valueB, int valueB\n"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(run.output.ends_with("\n 36  eof                             int     int valueA\n")) << run.output;
}

// What the plug-in prints never reaches standard output, so every line there is JSON.
TEST(MaxbridgeRun, PrintsOnlyJsonLinesOnStandardOutput)
{
    testsupport::TempDir dir;
    // importMeshFile is addressed by name rather than by id; neither file exists, so each call
    // fails inside the plug-in.
    const std::string calls = "[\"importMeshFile\", \"absent.staticmesh\", 0, 1.0]\n[\"importMeshFile\", \"gone.staticmesh\", 0, 1.0]\n";
    const testsupport::ProgramResult run = runCalls(dir, calls);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // Each answer carries the function's id, not its name, together with status 1 and a null
    // result.
    EXPECT_EQ(run.output, "{\"id\":0,\"status\":1,\"result\":null}\n{\"id\":0,\"status\":1,\"result\":null}\n");
    // With the default console target, the importer's path lines land on standard error.
    EXPECT_NE(run.errors.find("import: absent.staticmesh\n"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("import: gone.staticmesh\n"), std::string::npos) << run.errors;

    testsupport::writeFileText(dir.file("calls.txt"), calls);
    // The same calls with --console inline move the console text into a "console" field of each
    // JSON line, and standard error stays empty.
    const testsupport::ProgramResult inline_ =
        testsupport::runProgram("maxbridge-run", {"--console", "inline", dir.file("calls.txt")}, dir.path().string());
    EXPECT_EQ(inline_.errors, "");
    std::istringstream lines(inline_.output);
    for (std::string line; std::getline(lines, line);)
    {
        const nlohmann::json call = nlohmann::json::parse(line);
        // Every answer line carries its own console text, and each one holds the importer's open
        // failure.
        EXPECT_NE(call["console"].get<std::string>().find("ERROR! FILE OPEN FAILED!\n"), std::string::npos) << line;
    }
}

TEST(MaxbridgeRun, RefusesAWrongCommandLine)
{
    // Each entry is an argument list that must be refused: --console without a value or with an
    // unknown target, --json without --describe, --describe together with a calls file, two files,
    // and an unknown option.
    const std::vector<std::vector<std::string>> wrong = {
        {"--console"}, {"--console", "stdout"}, {"--json"}, {"--describe", "calls.txt"}, {"a", "b"}, {"--frobnicate"}};
    for (const std::vector<std::string>& arguments : wrong)
    {
        const testsupport::ProgramResult run = testsupport::runProgram("maxbridge-run", arguments);
        // A refusal exits 2, prints nothing on standard output and starts its message with the
        // program name.
        EXPECT_EQ(run.exitCode, 2) << ::testing::PrintToString(arguments);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors.rfind("maxbridge-run: ", 0), 0u) << run.errors;
    }
}

TEST(MaxbridgeRun, AnswersEachCallWithOneLine)
{
    testsupport::TempDir dir;
    // Id 37 is one past the last function (36), sent both with and without arguments, and -1 is
    // negative; the blank line gets no answer and the CRLF line ending is accepted.
    const testsupport::ProgramResult run = runCalls(dir, "[37]\n\n[37, \"x\", 2]\r\n[-1]\n");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // Unknown ids are answered with the id as given and status -1, and the answer has no result
    // field.
    EXPECT_EQ(run.output, "{\"id\":37,\"status\":-1}\n{\"id\":37,\"status\":-1}\n{\"id\":-1,\"status\":-1}\n");
}

TEST(MaxbridgeRun, StopsAtAMalformedLineNamingIt)
{
    testsupport::TempDir dir;
    // The third line, counting the blank one, passes a number where pathExists takes a string.
    const testsupport::ProgramResult run = runCalls(dir, "[37]\n\n[\"pathExists\", 1]\n[37]\n");
    EXPECT_EQ(run.exitCode, 2);
    // Only the first call ran: reading stops at the malformed line, so the fourth line is never
    // answered.
    EXPECT_EQ(run.output, "{\"id\":37,\"status\":-1}\n");
    // The message names the file line, the function, the one-based argument position with its
    // parameter name, and the accepted character range.
    EXPECT_EQ(run.errors, "maxbridge-run: line 3: pathExists: argument 1 (valueA) must be a string of characters U+0000-U+00FF\n");

    const testsupport::ProgramResult missing =
        testsupport::runProgram("maxbridge-run", {dir.file("absent.txt")}, dir.path().string());
    // A calls file that cannot be opened exits 1, which keeps it apart from the 2 of malformed
    // input.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.errors.find("cannot open"), std::string::npos);
}
