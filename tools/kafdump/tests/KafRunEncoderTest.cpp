#include "tools/kafdump/KafRunEncoder.h"

#include <gtest/gtest.h>

namespace
{

// Values that store as themselves at the rotation scale.
std::vector<float> stored(std::initializer_list<int> values)
{
    std::vector<float> result;
    for (int v : values)
        result.push_back(float(v) / 32767);
    return result;
}

std::vector<float> repeated(std::vector<float> values, size_t count, float value)
{
    values.insert(values.end(), count, value);
    return values;
}

std::vector<float> distinct(size_t count)
{
    std::vector<float> values;
    for (size_t i = 0; i < count; ++i)
        values.push_back(float(i + 1) / 32767);
    return values;
}

// "C<n>" for a constant run, "L<n>" for a literal one.
std::string shape(const std::vector<AnimationRun>& runs)
{
    std::string text;
    for (const AnimationRun& run : runs)
    {
        if (!text.empty())
            text += ' ';
        text += run.constant ? 'C' : 'L';
        text += std::to_string(run.frameCount);
    }
    return text;
}

} // namespace

TEST(KafRunEncoder, SplitsValuesIntoRuns)
{
    struct Case
    {
        const char* name;
        std::vector<float> values;
        std::string runs;
    };
    const float a = 0.25f;
    const Case cases[] = {
        {"200 equal values", repeated({}, 200, a), "C126 C74"},
        {"7 equal, then another", repeated(repeated({}, 7, a), 1, 0.5f), "C7 L1"},
        {"1 2 3, seven 4s, 5", repeated(repeated(stored({1, 2, 3}), 7, 4.0f / 32767), 1, 5.0f / 32767),
         "L3 C7 L1"},
        {"5 equal stay literal", repeated(stored({1}), 5, a), "L6"},
        {"6 equal make a constant run", repeated(stored({1}), 6, a), "L1 C6"},
        {"one value", stored({9}), "L1"},
        {"300 distinct values", distinct(300), "L126 L126 L48"},
        // The length limit closes a run whose last 6 frames repeat; the repeat goes on
        // as a literal run of 4 in the next one.
        {"repeat cut by the length limit", repeated(distinct(120), 10, a), "L120 C6 L4"},
    };
    for (const Case& c : cases)
    {
        const std::vector<AnimationRun> runs = encodeKafComponent(c.values, 32767.0f);
        EXPECT_EQ(shape(runs), c.runs) << c.name;
    }
}

TEST(KafRunEncoder, StoresTheQuantisedValues)
{
    const std::vector<AnimationRun> runs =
        encodeKafComponent(repeated(repeated(stored({1, -2, 3}), 7, -0.5f), 1, 5.0f / 32767), 32767.0f);
    const std::vector<AnimationRun> expected = {
        AnimationRun{3, false, {1, -3, 3}},  // -2 / 32767 stores as 65533: -3 as a signed word
        AnimationRun{7, true, {-16384}},     // 49152
        AnimationRun{1, false, {5}},
    };
    EXPECT_EQ(runs, expected);
}
