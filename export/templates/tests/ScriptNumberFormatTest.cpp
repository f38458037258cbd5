/*
 * Checks the 0.001 cut on both signs and exactly at 0.001, and that 12345.678f prints as
 * 12345.6777, its nearest float.
 */
#include "export/templates/ScriptNumberFormat.h"

#include <gtest/gtest.h>

TEST(ScriptNumberFormat, SmallComponentsAreZeroOthersHaveFourDecimals)
{
    const struct
    {
        Vector3 v;
        const char* text;
    } cases[] = {
        {{0.0004f, 1.5f, -2}, "0/1.5000/-2.0000"},
        {{-0.0009f, 0.001f, 0}, "0/0.0010/0"},
        {{-0.0f, 12345.678f, 0.00005f}, "0/12345.6777/0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatScriptVector(c.v), c.text);
}
