#pragma once

// The animation file (".kaf"): a header naming the animated bones and the frame count,
// then per bone and per component the stored 16-bit values as constant and literal runs.
// scenecook's animation exporter and kafdump both go through this reader/writer pair;
// how values are quantised and grouped into runs is each caller's own business.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The one version readers accept and writers produce.
constexpr uint32_t kAnimationFileVersion = 4;

// Components of a sample, in file order: rotation x, y, z, w, then position x, y, z.
constexpr int kAnimationComponentCount = 7;
constexpr int kAnimationRotationComponentCount = 4;

// A run's frame count is the low 7 bits of its first byte.
constexpr unsigned kAnimationRunMaxFrames = 127;

// Largest precision byte: the position scale is 32767 / 2^(15 - precision).
constexpr unsigned kAnimationMaxPrecision = 15;

// Consecutive frames of one component.
struct AnimationRun
{
    uint8_t frameCount = 0;       // 1 to kAnimationRunMaxFrames
    bool constant = false;        // all frames share values[0]
    std::vector<int16_t> values;  // constant: one value; literal: frameCount values

    bool operator==(const AnimationRun&) const = default;
};

struct AnimationBone
{
    uint16_t id = 0;  // the bone's index in the skeleton's bone list
    // The runs of each component, in frame order; together they cover every frame.
    std::array<std::vector<AnimationRun>, kAnimationComponentCount> components;

    bool operator==(const AnimationBone&) const = default;
};

struct AnimationFile
{
    uint32_t frameCount = 0;
    uint8_t precision = kAnimationMaxPrecision;
    std::vector<AnimationBone> bones;  // in file order

    bool operator==(const AnimationFile&) const = default;
};

enum class AnimationReadResult
{
    Ok,
    WrongVersion,  // a readable version field other than kAnimationFileVersion
    Malformed,     // truncated, or counts and runs that do not fit together
};

// Decodes a whole file. Every count is checked against the bytes left before anything is
// allocated, and the runs of each component must cover exactly frameCount frames. On
// failure out is unspecified and error says which field was wrong (the caller adds the
// file's name). The bone word count is not needed to decode and is not checked.
AnimationReadResult readAnimationFile(std::span<const uint8_t> bytes, AnimationFile& out, std::string& error);

// Encodes a file whose runs are well formed (frame counts 1 to 127, one value for a
// constant run, one per frame for a literal run, each component covering frameCount
// frames). Fails, with error set, when a bone or component needs more 16-bit words, or
// the file more bones, than their 16-bit counts can hold.
bool writeAnimationFile(const AnimationFile& file, std::vector<uint8_t>& bytes, std::string& error);
