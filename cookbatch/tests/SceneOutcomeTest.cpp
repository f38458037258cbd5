/*
 * Round-trips a SceneOutcome through writeSceneOutcome and readSceneOutcome. It then feeds the
 * reader missing, malformed and oddly typed records, pinning down which it refuses and which it
 * reads with defaults.
 */
#include "cookbatch/SceneOutcome.h"

#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::TempDir;

TEST(SceneOutcome, ReadsBackWhatItWrote)
{
    TempDir dir;
    SceneOutcome written;
    written.runId = "run-7";
    written.status = 255;
    // The second error ends in the lone byte 0xE9, which is not valid UTF-8 by itself.
    written.errors = {"geom0 node has no valid lodnodes, aborting", "caf\xe9"};
    written.seconds = 1.5;
    std::string error;
    ASSERT_TRUE(writeSceneOutcome(dir.file("outcome.json"), written, error)) << error;

    SceneOutcome read;
    ASSERT_TRUE(readSceneOutcome(dir.file("outcome.json"), read, error)) << error;
    EXPECT_EQ(read.runId, "run-7");
    EXPECT_EQ(read.status, 255);
    EXPECT_FALSE(read.succeeded());
    EXPECT_EQ(read.describeEnd(), "exit status 255");
    ASSERT_EQ(read.errors.size(), 2u);
    EXPECT_EQ(read.errors[0], written.errors[0]);
    EXPECT_EQ(read.errors[1], "caf\xef\xbf\xbd") << "bytes that are not UTF-8 are replaced, not fatal";
    EXPECT_DOUBLE_EQ(read.seconds, 1.5);
}

TEST(SceneOutcome, DamagedRecordsAreRefusedOrReadWithDefaults)
{
    TempDir dir;
    std::string error;
    SceneOutcome outcome;
    EXPECT_FALSE(readSceneOutcome(dir.file("missing.json"), outcome, error));
    // An empty file, a truncated object, an array and a bare string are each refused.
    for (const char* text : {"", "{", "[1, 2]", "\"text\""})
    {
        testsupport::writeFileText(dir.file("bad.json"), text);
        EXPECT_FALSE(readSceneOutcome(dir.file("bad.json"), outcome, error)) << text;
    }
    // Every field has the wrong type except one entry of errors; the record still reads, each bad
    // value falls back to its default and the number in errors is dropped.
    testsupport::writeFileText(dir.file("odd.json"), R"({"run": 5, "status": "x", "errors": [1, "kept"]})");
    ASSERT_TRUE(readSceneOutcome(dir.file("odd.json"), outcome, error));
    EXPECT_EQ(outcome.runId, "");
    EXPECT_EQ(outcome.status, -1);
    EXPECT_EQ(outcome.errors, std::vector<std::string>{"kept"});
}
