/*
 * Checks parseCallLine, which reads one JSON array into a CallLine. The first element chooses the
 * function, either by name from qornOpsFunctions() or by numeric id. The remaining elements become
 * typed arguments, checked against that function's signature, and any rejection returns false with
 * a reason. Also checks the Latin-1 conversions that map each byte to one code point and back.
 */
#include "maxplugin/FunctionTable.h"
#include "maxplugin/runner/CallLine.h"
#include "maxplugin/runner/Latin1Text.h"

#include <gtest/gtest.h>

#include <string>

TEST(CallLine, ReadsNamesIdsAndArgumentsInTableOrder)
{
    CallLine byName;
    std::string error;
    ASSERT_TRUE(parseCallLine(R"(["importMeshFile", "a\u00ff\u0000b", 4294967295, 2])", qornOpsFunctions(), byName,
                              error))
        << error;
    EXPECT_EQ(byName.functionId, 0);
    ASSERT_EQ(byName.arguments.size(), 3u);
    EXPECT_EQ(byName.arguments[0].type, ScriptType::String);
    EXPECT_EQ(byName.texts.front(), std::string("a\xff\0b", 4));
    EXPECT_EQ(byName.arguments[1].type, ScriptType::Int);
    EXPECT_EQ(byName.arguments[1].integer, -1);  // the unsigned spelling of the same 32 bits
    EXPECT_EQ(byName.arguments[2].type, ScriptType::Float);
    EXPECT_EQ(byName.arguments[2].real, 2.0);

    CallLine byId;
    // An id chooses the function just as a name does, and -2147483648, the lowest int, is
    // accepted.
    ASSERT_TRUE(parseCallLine(R"([21, 1, -2147483648, 2])", qornOpsFunctions(), byId, error)) << error;
    EXPECT_EQ(byId.functionId, 21);
    EXPECT_EQ(byId.arguments[1].integer, INT32_MIN);

    // Ids outside the table go on to the dispatch with their arguments as given.
    CallLine unknown;
    ASSERT_TRUE(parseCallLine(R"([37, "x", 1, 1.5])", qornOpsFunctions(), unknown, error)) << error;
    EXPECT_EQ(unknown.functionId, 37);
    ASSERT_EQ(unknown.arguments.size(), 3u);
    // With no signature to check, 1.5 keeps the float type of its JSON spelling.
    EXPECT_EQ(unknown.arguments[2].type, ScriptType::Float);
}

TEST(CallLine, RejectsMalformedLinesSayingWhy)
{
    struct Case
    {
        const char* line;
        const char* error;
    };
    // Each line must fail with an error containing the given fragment. Int arguments accept
    // -2147483648 up to 4294967295, so one step past either end is refused, and 4294967296 is not
    // taken as an id either. An empty array counts as "not an array".
    const Case cases[] = {
        {"importMeshFile", "not JSON"},
        {R"(["pathExists", "a")", "not JSON"},
        {"{}", "not an array"},
        {"[]", "not an array"},
        {R"(["noSuchFunction"])", "unknown function \"noSuchFunction\""},
        {"[true]", "neither a function name nor an id"},
        {"[4294967296]", "neither a function name nor an id"},
        {R"(["pathExists"])", "pathExists takes 1 arguments, not 0"},
        {R"(["pathExists", "a", "b"])", "takes 1 arguments, not 2"},
        {R"(["pathExists", 1])", "argument 1 (valueA) must be a string"},
        {R"(["pathExists", "\u0100"])", "must be a string of characters U+0000-U+00FF"},
        {R"(["fclose", 1.5])", "argument 1 (valueA) must be an int"},
        {R"(["fclose", "1"])", "must be an int"},
        {R"(["fclose", 4294967296])", "must be an int"},
        {R"(["fclose", -2147483649])", "must be an int"},
        {R"(["writeFloat", 1, "2"])", "argument 2 (valueB) must be a float"},
        // The runner's JSON holds 32-bit floats: a number beyond their range is refused, never
        // turned into an infinity.
        {R"(["writeFloat", 1, 3.5e38])", "not JSON"},
        {R"(["writeFloat", 1, -1e300])", "not JSON"},
        {R"([40, null])", "neither a number nor a string"},
    };
    for (const Case& c : cases)
    {
        CallLine call;
        std::string error;
        EXPECT_FALSE(parseCallLine(c.line, qornOpsFunctions(), call, error)) << c.line;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.line << " gave: " << error;
    }
}

TEST(Latin1Text, EveryByteRoundTripsAndWiderCharactersAreRefused)
{
    std::string bytes;
    // Builds all 256 byte values in order.
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    const std::string utf8 = utf8FromBytes(bytes);
    // The 128 ASCII bytes stay one byte each and the upper 128 take two each: 128 + 256 = 384.
    EXPECT_EQ(utf8.size(), 128u + 2 * 128u);
    EXPECT_EQ(bytesFromUtf8(utf8), bytes);

    // Refused: a two-byte character above U+00FF, a three-byte character, a lead byte cut short, a
    // lead byte followed by a non-continuation byte, and a lone 0xFF.
    for (const char* wide : {"\xc4\x80", "\xe2\x82\xac", "\xc3", "\xc3\x41", "\xff"})
        EXPECT_EQ(bytesFromUtf8(wide), std::nullopt) << wide;
}
