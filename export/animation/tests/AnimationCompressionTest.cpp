/*
 * Checks the run-length channel encoder, the quantiser, the choice of precision from a position
 * range, and compressAnimation's layout of bones and components. It ends with a write-and-read
 * round trip of a body over 4 MiB. Small helpers build the expected runs and quantise at scale
 * 32767, the encode default here. A reference encoder recomputes the mean for every candidate run
 * length, and the encoder under test must give identical runs on random noisy channels.
 */
#include "export/animation/AnimationCompression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{

// The single stored value stands for every frame of the run, and the frame count is narrowed to
// uint8_t.
AnimationRun constantRun(int frames, int16_t value)
{
    return AnimationRun{static_cast<uint8_t>(frames), true, {value}};
}

AnimationRun literalRun(std::vector<int16_t> values)
{
    return AnimationRun{static_cast<uint8_t>(values.size()), false, std::move(values)};
}

// The defaults are the rotation scale and the tolerance that quantisationForRange gives for a
// range of 1.0 (2^-15).
std::vector<AnimationRun> encode(const std::vector<float>& values, float scale = 32767, float tolerance = 0x1p-15f)
{
    std::vector<AnimationRun> runs;
    encodeChannel(values, scale, tolerance, runs);
    return runs;
}

// Neighbours differ by 0.001, far wider than the 2^-15 default tolerance, so six of them can never
// form a constant run.
std::vector<float> distinctValues(int count)
{
    std::vector<float> values;
    for (int i = 0; i < count; ++i)
        values.push_back(static_cast<float>(i) / 1000.0f);
    return values;
}

// Quantises at 32767 like the encode default, and from + count must not pass the end of values.
std::vector<int16_t> quantised(const std::vector<float>& values, size_t from, size_t count)
{
    std::vector<int16_t> result;
    for (size_t i = from; i < from + count; ++i)
        result.push_back(quantise(values[i], 32767));
    return result;
}

// The channel encoder as the format describes it, one mean per candidate length, for
// checking the fast one against.
void referenceEncode(const std::vector<float>& values, size_t start, float scale, float tolerance,
                     std::vector<AnimationRun>& runs, bool& literalOpen)
{
    while (start < values.size())
    {
        const size_t n = values.size() - start;
        // Runs are at most 126 frames. Candidate constant lengths go from that cap down to 6, and
        // the first whose values all lie within half the tolerance of their own mean wins, so the
        // longest fitting run is kept.
        size_t r = std::min<size_t>(n, 126);
        bool constant = false;
        for (; r > 5; --r)
        {
            float sum = 0;
            for (size_t i = 0; i < r; ++i)
                sum += values[start + i];
            const float mean = sum / static_cast<float>(r);
            bool within = true;
            for (size_t i = 0; i < r; ++i)
                within = within && values[start + i] >= mean - tolerance / 2 && values[start + i] <= mean + tolerance / 2;
            if (within)
            {
                // A constant run closes any open literal run, so the next literal frames start a
                // new one.
                literalOpen = false;
                runs.push_back(constantRun(static_cast<int>(r), quantise(mean, scale)));
                constant = true;
                break;
            }
        }
        // No constant run fit, so r is now 5, or all remaining frames when fewer than 6 are left,
        // and those frames go literal.
        if (!constant)
        {
            // The open literal run closes once adding r frames would reach 126. With chunks of 5
            // it closes at 125 frames, since 125 + 5 = 130, so 300 distinct frames give runs of
            // 125, 125 and 50.
            if (literalOpen && runs.back().frameCount + r >= 126)
                literalOpen = false;
            if (!literalOpen)
                runs.push_back(literalRun({}));
            literalOpen = true;
            for (size_t i = 0; i < r; ++i)
                runs.back().values.push_back(quantise(values[start + i], scale));
            runs.back().frameCount = static_cast<uint8_t>(runs.back().frameCount + r);
        }
        start += r;
    }
}

} // namespace

TEST(AnimationCompression, RunLengthCases)
{
    // 0.25 * 32767 = 8191.75 is cut to 8191, and 300 frames split as 126 + 126 + 48.
    const std::vector<float> equal300(300, 0.25f);
    const std::vector<float> distinct300 = distinctValues(300);
    const std::vector<float> distinct7 = distinctValues(7);
    const std::vector<float> distinct5 = distinctValues(5);
    // Three values, then ten equal ones: the first five frames cannot start a constant
    // run, so they go literal and the remaining eight equal frames become one.
    std::vector<float> mixed = {0.1f, 0.2f, 0.3f};
    mixed.insert(mixed.end(), 10, 0.4f);

    // In "7 distinct", five frames go literal and the last two join that open run. "6 equal" is
    // the shortest constant run, with -0.5 giving -16383. 0.4 quantises to 13106, since 0.4 *
    // 32767 = 13106.8.
    const struct
    {
        const char* name;
        std::vector<float> values;
        std::vector<AnimationRun> expected;
    } cases[] = {
        {"300 equal", equal300, {constantRun(126, 8191), constantRun(126, 8191), constantRun(48, 8191)}},
        {"7 distinct merge into one literal run", distinct7, {literalRun(quantised(distinct7, 0, 7))}},
        {"5 distinct", distinct5, {literalRun(quantised(distinct5, 0, 5))}},
        {"6 equal", std::vector<float>(6, -0.5f), {constantRun(6, -16383)}},
        {"5 equal stay literal", std::vector<float>(5, 0.5f), {literalRun({16383, 16383, 16383, 16383, 16383})}},
        {"300 distinct",
         distinct300,
         {literalRun(quantised(distinct300, 0, 125)), literalRun(quantised(distinct300, 125, 125)),
          literalRun(quantised(distinct300, 250, 50))}},
        {"literal then constant", mixed, {literalRun(quantised(mixed, 0, 5)), constantRun(8, 13106)}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encode(c.values), c.expected) << c.name;
}

TEST(AnimationCompression, ConstantRunAllowsHalfTheToleranceAroundTheMean)
{
    // Mean 0.5; 0.5 +- 0.004 lies within a band of 0.01, not within one of 0.006.
    const std::vector<float> values = {0.496f, 0.504f, 0.496f, 0.504f, 0.496f, 0.504f};
    // Half of 0.01 is 0.005, which covers the 0.004 spread, and 0.5 quantises to 16383.
    EXPECT_EQ(encode(values, 32767, 0.01f), std::vector<AnimationRun>{constantRun(6, 16383)});
    // Half of 0.006 is 0.003, below 0.004, so the first run must be literal.
    EXPECT_EQ(encode(values, 32767, 0.006f).front().constant, false);
}

TEST(AnimationCompression, MatchesTheOneMeanPerLengthEncoderOnNoisyChannels)
{
    // The fixed seed gives the same channels on every run, so a failing channel number can be
    // reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0x1p-16f, 0x1p-16f);
    std::uniform_int_distribution<int> stretch(1, 200);
    std::uniform_real_distribution<float> level(-1.0f, 1.0f);
    for (int channel = 0; channel < 24; ++channel)
    {
        std::vector<float> values;
        while (values.size() < 1500)
        {
            // Stretches that hover around one level (sometimes just inside the band,
            // sometimes just outside) alternate with stretches that wander.
            const int length = stretch(random);
            const float base = level(random);
            const bool wander = random() % 3 == 0;
            for (int i = 0; i < length; ++i)
                values.push_back(wander ? level(random) : base + noise(random) * (channel % 2 ? 1.0f : 2.5f));
        }
        std::vector<AnimationRun> expected;
        bool literalOpen = false;
        // The reference starts with no literal run open, matching encode, which starts from an
        // empty run list.
        referenceEncode(values, 0, 32767, 0x1p-15f, expected, literalOpen);
        ASSERT_EQ(encode(values), expected) << "channel " << channel;
    }
}

TEST(AnimationCompression, PrecisionFollowsThePositionRange)
{
    const struct
    {
        float range;
        int precision;
        float positionScale;
    } cases[] = {
        {0.0f, 15, 32767}, {0.4f, 15, 32767}, {1.0f, 14, 16383}, {3.99f, 13, 8191}, {1000.0f, 5, 31},
        // Precision 0 stores positions unscaled (2^0 - 1 would store them all as 0).
        {20000.0f, 0, 1}, {32767.5f, 0, 1},
    };
    // Apart from the top precision 15, every case keeps the range below 2^(15 - precision) but not
    // below 2^(14 - precision), and the scale is 2^precision - 1. For example, 1000 is below 1024
    // = 2^10, so the precision is 5 and the scale 31, and 1000 * 31 = 31000 still fits in 16 bits.
    for (const auto& c : cases)
    {
        AnimationQuantisation q;
        ASSERT_TRUE(quantisationForRange(c.range, q)) << c.range;
        EXPECT_EQ(q.precision, c.precision) << c.range;
        EXPECT_EQ(q.positionScale, c.positionScale) << c.range;
        EXPECT_EQ(q.rotationScale, 32767.0f);
    }
    AnimationQuantisation q;
    quantisationForRange(1000.0f, q);
    // At precision 5 the tolerance is a thousandth of one position step, 1/31 * 0.001. Range 1.0
    // gives 2^-15, and precision 0 gives 0.001.
    EXPECT_EQ(q.tolerance, static_cast<float>(1.0 / 31 * 0.001));
    quantisationForRange(1.0f, q);
    EXPECT_EQ(q.tolerance, 0x1p-15f);
    quantisationForRange(20000.0f, q);
    EXPECT_EQ(q.tolerance, 0.001f);

    // Ranges of 32768 and above, infinity and NaN give no precision.
    for (float range : {32768.0f, 1e9f, INFINITY, NAN})
        EXPECT_FALSE(quantisationForRange(range, q)) << range;
}

TEST(AnimationCompression, QuantisesTowardsZeroAndClampsToSixteenBits)
{
    // Values are cut towards zero, so -0.5 * 32767 = -16383.5 becomes -16383.
    EXPECT_EQ(quantise(-0.5f, 32767), -16383);
    EXPECT_EQ(quantise(0.5f, 32767), 16383);
    // Products outside the int16 range clamp to its limits, and NaN becomes 0.
    EXPECT_EQ(quantise(1.5f, 32767), 32767);
    EXPECT_EQ(quantise(-1.5f, 32767), -32768);
    EXPECT_EQ(quantise(NAN, 32767), 0);
    EXPECT_EQ(quantise(20000.7f, 1), 20000);
}

TEST(AnimationCompression, CompressLaysOutBonesAndComponents)
{
    // Two bones of six frames; bone 1 moves along x only.
    std::vector<AnimationSample> samples(12);
    // Samples are bone-major: bone b at frame f is samples[b * frames + f], and index 4 is
    // position x.
    for (int f = 0; f < 6; ++f)
        samples[6 + f].values[4] = 0.1f * static_cast<float>(f);
    const uint16_t ids[] = {3, 9};
    AnimationFile file;
    std::string error;
    // Range 0.5 gives precision 15, so positions scale by 32767, and 0.1 becomes 3276 once 3276.7
    // is cut.
    ASSERT_TRUE(compressAnimation(samples, ids, 6, 0.5f, file, error));
    EXPECT_EQ(file.frameCount, 6u);
    EXPECT_EQ(file.precision, 15);
    ASSERT_EQ(file.bones.size(), 2u);
    EXPECT_EQ(file.bones[0].id, 3);
    EXPECT_EQ(file.bones[1].id, 9);
    // A default sample's component 3 (rotation w) quantises to 32767 on every frame.
    EXPECT_EQ(file.bones[0].components[3], std::vector<AnimationRun>{constantRun(6, 32767)});
    // Steps of 0.1 are far beyond the tolerance, so the six frames form one literal run.
    EXPECT_EQ(file.bones[1].components[4],
              std::vector<AnimationRun>{literalRun({0, 3276, 6553, 9830, 13106, 16383})});

    // 40000 lies past every precision, so compression fails and the error names the range.
    EXPECT_FALSE(compressAnimation(samples, ids, 6, 40000.0f, file, error));
    EXPECT_NE(error.find("40000"), std::string::npos) << error;
}

TEST(AnimationCompression, BodiesBeyondFourMebibytesAreWrittenWhole)
{
    // 40 bones of 8000 frames that never repeat: about 4.5 MB of runs.
    const uint32_t frames = 8000;
    std::vector<AnimationSample> samples(40 * frames);
    std::vector<uint16_t> ids;
    for (uint16_t b = 0; b < 40; ++b)
    {
        ids.push_back(b);
        for (uint32_t f = 0; f < frames; ++f)
            for (float& value : samples[b * frames + f].values)
                value = static_cast<float>((f * 7 + b) % 1000) / 1000.0f;
    }
    AnimationFile file;
    std::string error;
    ASSERT_TRUE(compressAnimation(samples, ids, frames, 1.0f, file, error));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writeAnimationFile(file, bytes, error)) << error;
    // The written size must exceed 4 MiB, and reading it back must reproduce the compressed file
    // exactly.
    EXPECT_GT(bytes.size(), 4u * 1024 * 1024);
    AnimationFile decoded;
    ASSERT_EQ(readAnimationFile(bytes, decoded, error), AnimationReadResult::Ok) << error;
    EXPECT_EQ(decoded, file);
}
