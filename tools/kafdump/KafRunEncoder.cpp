/*
 * Turns one component's per-frame values into AnimationRuns. encodeKafComponent scans forward from
 * each run start and counts how many trailing frames equal the latest value. The scan stops at the
 * end of the values, at the length cap, or at the first frame that breaks a repeat of at least
 * kMinConstantFrames. closeRun then emits either one literal run, or a literal prefix followed by
 * a constant run, with every value quantised by kafValueToStored.
 */
#include "tools/kafdump/KafRunEncoder.h"

#include "tools/kafdump/KafValueConversion.h"

namespace
{

// A run closes when its next frame would be its 127th.
constexpr size_t kMaxRunFrames = 126;
// Repeats shorter than this stay inside literal runs.
constexpr size_t kMinConstantFrames = 6;

void appendLiteral(std::span<const float> values, float scale, std::vector<AnimationRun>& runs)
{
    AnimationRun run;
    // The count fits in uint8_t because a span never exceeds kMaxRunFrames.
    run.frameCount = static_cast<uint8_t>(values.size());
    for (float value : values)
        run.values.push_back(static_cast<int16_t>(kafValueToStored(value, scale)));
    runs.push_back(std::move(run));
}

// Closes the frames [start, end) whose last `repeats` frames are equal.
void closeRun(std::span<const float> values, size_t start, size_t end, size_t repeats, float scale,
              std::vector<AnimationRun>& runs)
{
    const size_t length = end - start;
    if (repeats < kMinConstantFrames)
    {
        appendLiteral(values.subspan(start, length), scale, runs);
        return;
    }
    // If the whole span repeats, only the constant run is emitted.
    if (repeats < length)
        appendLiteral(values.subspan(start, length - repeats), scale, runs);
    runs.push_back(AnimationRun{static_cast<uint8_t>(repeats), true,
                                {static_cast<int16_t>(kafValueToStored(values[end - repeats], scale))}});
}

} // namespace

std::vector<AnimationRun> encodeKafComponent(std::span<const float> values, float scale)
{
    std::vector<AnimationRun> runs;
    const size_t count = values.size();
    size_t start = 0;
    while (start < count)
    {
        float last = values[start];
        size_t repeats = 1;
        size_t next = start + 1;
        for (;;)
        {
            // The cap is checked before the value, so a repeat can be cut at 126 frames and
            // continue in the next span.
            if (next == count || next - start >= kMaxRunFrames)
                break;
            // Equality is exact on floats, so values that differ but quantise to the same word do
            // not count as a repeat.
            if (values[next] == last)
            {
                ++repeats;
                ++next;
                continue;
            }
            // For example, with 1 2 3, seven 4s, then 5: at the 5, repeats is 7, so [0, 10) closes
            // as L3 C7 and the 5 starts the next span.
            if (repeats >= kMinConstantFrames)
                break;
            last = values[next];
            repeats = 1;
            ++next;
        }
        closeRun(values, start, next, repeats, scale, runs);
        start = next;
    }
    return runs;
}
