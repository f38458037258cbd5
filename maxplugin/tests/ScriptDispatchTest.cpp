/*
 * Tests that dispatchQornOps refuses ids outside its table and argument lists that do not match
 * entry 0, returning kDispatchNoSuchFunction without writing the result. It also checks that the
 * function table holds ids 0 to 36, each at its own index. Finally it checks that setTextResult
 * returns one shared buffer that each call overwrites, cut to kTextResultSize - 1 characters.
 */
#include "maxplugin/FunctionTable.h"
#include "maxplugin/ScriptDispatch.h"
#include "maxplugin/TextResult.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A value the dispatch must leave as it is.
ScriptValue untouched()
{
    // The distinctive integer lets expectUntouched notice any write that a refused call makes to
    // the result.
    return ScriptValue::ofInt(12345);
}

void expectUntouched(const ScriptValue& result)
{
    EXPECT_EQ(result.type, ScriptType::Int);
    EXPECT_EQ(result.integer, 12345);
}

} // namespace

TEST(ScriptDispatch, RefusesIdsOutsideTheTableAndLeavesTheResult)
{
    // -1 lies below the table, and 37 is one past the last id, because the table holds 37 entries.
    for (int id : {-1, 37, 1000})
    {
        ScriptValue result = untouched();
        EXPECT_EQ(dispatchQornOps(id, result, {}), kDispatchNoSuchFunction) << id;
        expectUntouched(result);
    }
}

TEST(ScriptDispatch, RefusesArgumentsThatDoNotFitTheTable)
{
    // Each list differs from a (text, int, float) argument list either in its count or in the type
    // of one argument.
    const std::vector<std::vector<ScriptValue>> wrong = {
        {},                                                                                  // too few
        {ScriptValue::ofText("a"), ScriptValue::ofInt(0)},                                   // too few
        {ScriptValue::ofText("a"), ScriptValue::ofInt(0), ScriptValue::ofFloat(1), ScriptValue::ofInt(0)},
        {ScriptValue::ofInt(0), ScriptValue::ofInt(0), ScriptValue::ofFloat(1)},             // int for string
        {ScriptValue::ofText("a"), ScriptValue::ofFloat(0), ScriptValue::ofFloat(1)},        // float for int
    };
    for (const std::vector<ScriptValue>& arguments : wrong)
    {
        ScriptValue result = untouched();
        EXPECT_EQ(dispatchQornOps(0, result, arguments), kDispatchNoSuchFunction) << arguments.size();
        expectUntouched(result);
    }
}

TEST(ScriptDispatch, TableHoldsEveryIdInOrder)
{
    // 37 must agree with kQornOpsFunctionCount; the loop then shows that indexing the table by id
    // finds that same id.
    ASSERT_EQ(qornOpsFunctions().size(), 37u);
    for (int id = 0; id < kQornOpsFunctionCount; ++id)
        EXPECT_EQ(qornOpsFunctions()[static_cast<size_t>(id)].id, id);
    EXPECT_EQ(findQornOpsFunction(37), nullptr);
    EXPECT_EQ(findQornOpsFunction(-1), nullptr);
}

TEST(TextResult, NextTextOverwritesTheLastAndLongTextsAreCut)
{
    const char* first = setTextResult("first");
    const char* second = setTextResult("second text");
    EXPECT_EQ(first, second);  // one shared buffer
    EXPECT_STREQ(first, "second text");

    const std::string longText(20000, 'x');
    // A 20000-character text keeps its first kTextResultSize - 1 characters, leaving room for the
    // terminating zero.
    EXPECT_EQ(std::string(setTextResult(longText)), longText.substr(0, kTextResultSize - 1));
    EXPECT_STREQ(setTextResult(""), "");
}
