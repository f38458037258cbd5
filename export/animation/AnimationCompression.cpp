#include "export/animation/AnimationCompression.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace
{

constexpr size_t kLongestRun = 126;        // frames a constant run may cover
constexpr size_t kShortestConstantRun = 6;
constexpr size_t kLongestLiteralRun = 125;

// The literal run being filled; closed by a constant run or when it would reach 126
// frames.
class LiteralRuns
{
public:
    explicit LiteralRuns(std::vector<AnimationRun>& runs) : m_runs(runs) {}

    void close() { m_open = false; }

    void append(std::span<const float> values, float scale)
    {
        if (m_open && m_runs.back().frameCount + values.size() > kLongestLiteralRun)
            m_open = false;
        if (!m_open)
        {
            m_runs.push_back(AnimationRun{0, false, {}});
            m_open = true;
        }
        AnimationRun& run = m_runs.back();
        for (float value : values)
            run.values.push_back(quantise(value, scale));
        run.frameCount = static_cast<uint8_t>(run.frameCount + values.size());
    }

private:
    std::vector<AnimationRun>& m_runs;
    bool m_open = false;
};

// The length of the longest constant run at the start of values (values.size() <= 126),
// 0 when there is none, and its mean. Prefix sums in order give exactly the single
// precision sums a fresh sum of each prefix would, and a prefix lies within the band
// around its mean when its smallest and largest values do.
size_t constantRunLength(std::span<const float> values, float tolerance, float& mean)
{
    float sums[kLongestRun + 1];
    float lowest[kLongestRun + 1];
    float highest[kLongestRun + 1];
    sums[0] = 0;
    for (size_t i = 0; i < values.size(); ++i)
    {
        sums[i + 1] = sums[i] + values[i];
        lowest[i + 1] = i == 0 ? values[0] : std::min(lowest[i], values[i]);
        highest[i + 1] = i == 0 ? values[0] : std::max(highest[i], values[i]);
    }
    const float halfBand = tolerance / 2;
    for (size_t r = values.size(); r >= kShortestConstantRun; --r)
    {
        mean = sums[r] / static_cast<float>(r);
        // A value that is not a number makes the sum one too, and every test fails.
        if (lowest[r] >= mean - halfBand && highest[r] <= mean + halfBand)
            return r;
    }
    return 0;
}

} // namespace

bool quantisationForRange(float positionRange, AnimationQuantisation& out)
{
    if (!(positionRange < 32768.0f))
        return false;
    const uint32_t n = static_cast<uint32_t>(std::max(positionRange, 0.0f)) + 1;
    int bits = 0;
    while ((1u << bits) < n)
        ++bits;
    out.precision = static_cast<uint8_t>(15 - bits);
    out.rotationScale = 32767.0f;
    // 2^p - 1 is 0 at precision 0, which would store every position as 0 and divide the
    // tolerance by 0: that precision stores positions unscaled.
    const uint32_t positionSteps = std::max((1u << out.precision) - 1u, 1u);
    out.positionScale = static_cast<float>(positionSteps);
    out.tolerance = static_cast<float>((1.0 / positionSteps) * 0.001);
    if (out.tolerance < 0x1p-15f)
        out.tolerance = 0x1p-15f;
    return true;
}

int16_t quantise(float value, float scale)
{
    const float product = std::trunc(value * scale);
    if (std::isnan(product))
        return 0;
    return static_cast<int16_t>(std::clamp(product, -32768.0f, 32767.0f));
}

void encodeChannel(std::span<const float> values, float scale, float tolerance, std::vector<AnimationRun>& runs)
{
    LiteralRuns literals(runs);
    size_t start = 0;
    while (start < values.size())
    {
        const std::span<const float> window = values.subspan(start, std::min(values.size() - start, kLongestRun));
        float mean = 0;
        const size_t constant = constantRunLength(window, tolerance, mean);
        if (constant > 0)
        {
            literals.close();
            runs.push_back(AnimationRun{static_cast<uint8_t>(constant), true, {quantise(mean, scale)}});
            start += constant;
        }
        else
        {
            const size_t count = std::min(window.size(), kShortestConstantRun - 1);
            literals.append(window.first(count), scale);
            start += count;
        }
    }
}

bool compressAnimation(std::span<const AnimationSample> samples, std::span<const uint16_t> boneIds,
                       uint32_t frameCount, float positionRange, AnimationFile& out, std::string& error)
{
    assert(samples.size() == boneIds.size() * uint64_t(frameCount));
    AnimationQuantisation quantisation;
    if (!quantisationForRange(positionRange, quantisation))
    {
        error = "position range " + std::to_string(positionRange) +
                " does not fit the animation file (positions must stay below 32768)";
        return false;
    }
    out = AnimationFile();
    out.frameCount = frameCount;
    out.precision = quantisation.precision;
    out.bones.resize(boneIds.size());
    std::vector<float> channel(frameCount);
    for (size_t b = 0; b < boneIds.size(); ++b)
    {
        AnimationBone& bone = out.bones[b];
        bone.id = boneIds[b];
        const AnimationSample* rows = samples.data() + b * size_t(frameCount);
        for (int k = 0; k < kAnimationComponentCount; ++k)
        {
            for (uint32_t f = 0; f < frameCount; ++f)
                channel[f] = rows[f].values[k];
            const float scale =
                k < kAnimationRotationComponentCount ? quantisation.rotationScale : quantisation.positionScale;
            encodeChannel(channel, scale, quantisation.tolerance, bone.components[k]);
        }
    }
    return true;
}
