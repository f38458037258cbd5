#pragma once

// Compression of sampled bone keys into the runs of the animation file: every component
// of every bone is quantised to 16 bits and cut into constant runs (6 to 126 frames that
// stay within a tolerance of their mean) and literal runs (1 to 125 frames).

#include "export/animation/AnimationFile.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One bone at one frame: rotation x, y, z, w, then position x, y, z.
struct AnimationSample
{
    float values[kAnimationComponentCount] = {0, 0, 0, 1, 0, 0, 0};
};
static_assert(sizeof(AnimationSample) == 28);

// The scales and tolerance of one file, derived from its position range.
struct AnimationQuantisation
{
    uint8_t precision = 15;        // the file's precision byte
    float rotationScale = 32767;
    float positionScale = 32767;  // 2^precision - 1, but 1 at precision 0
    float tolerance = 0x1p-15f;   // how far a constant run's frames may stray from its mean
};

// From the largest absolute position component: positions of n = trunc(range) + 1 need
// c bits, the smallest c with 2^c >= n, and the precision is 15 - c. False when the range
// is 32768 or more (or not a number below that): no precision can hold it.
bool quantisationForRange(float positionRange, AnimationQuantisation& out);

// trunc(value * scale) as a signed 16-bit value; out-of-range products are clamped and a
// product that is not a number stores 0.
int16_t quantise(float value, float scale);

// Appends the runs of one component's values (in frame order) to runs. From each
// position on, a constant run is the longest stretch of 6 to 126 values that all lie
// within tolerance / 2 of their mean (summed in single precision, in order); without one,
// the next values (at most 5) become literal values, which join the literal run this call
// has open while it stays below 126 frames.
void encodeChannel(std::span<const float> values, float scale, float tolerance, std::vector<AnimationRun>& runs);

// Compresses boneIds.size() bones of frameCount frames each; samples holds bone-major
// rows (bone b at frame f is samples[b * frameCount + f]). Fills out's frame count,
// precision and bones. False with error set when the position range cannot be stored.
bool compressAnimation(std::span<const AnimationSample> samples, std::span<const uint16_t> boneIds,
                       uint32_t frameCount, float positionRange, AnimationFile& out, std::string& error);
