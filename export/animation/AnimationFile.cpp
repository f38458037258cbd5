/*
 * Reads and writes the animation file as little-endian bytes. The layout is the version, bone
 * count, bone ids, frame count and precision, then for each bone a 16-bit word count and seven
 * components. Each component is a word count followed by runs: a header byte, a size byte in
 * 16-bit words that includes the header word, then the values. The reader walks a ByteCursor that
 * refuses reads past the end and checks each count against the bytes left before allocating. The
 * writer appends zero counts and patches them once a component's or bone's runs are written.
 */
#include "export/animation/AnimationFile.h"

#include <cassert>

namespace
{

// Top bit of a run's header byte. The low seven bits hold the frame count, so one header can
// express at most 127 frames.
constexpr uint8_t kConstantRunFlag = 0x80;
constexpr uint32_t kConstantRunWords = 2;  // header word and the one value
// Largest value a 16-bit count holds; it caps the bone count, each component's word count and each
// bone's word count.
constexpr uint64_t kMaxWordCount = 0xFFFF;

const char* const kComponentNames[kAnimationComponentCount] = {
    "rotation x", "rotation y", "rotation z", "rotation w", "position x", "position y", "position z"};

// Little-endian reads that never pass the end of the bytes.
class ByteCursor
{
public:
    explicit ByteCursor(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    uint64_t remaining() const { return m_bytes.size() - m_position; }

    // Assembles sizeof(T) bytes, low byte first, into a 64-bit value and narrows it to T. With too
    // few bytes left, both value and the position stay untouched.
    template <typename T>
    bool read(T& value)
    {
        if (remaining() < sizeof(T))
            return false;
        uint64_t result = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            result |= uint64_t(m_bytes[m_position + i]) << (8 * i);
        value = static_cast<T>(result);
        m_position += sizeof(T);
        return true;
    }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_position = 0;
};

template <typename T>
void append(std::vector<uint8_t>& bytes, T value)
{
    // Converting to the unsigned type first keeps the shifts well defined for negative values:
    // int16_t -2 becomes 0xFFFE and is written as FE FF.
    const auto bits = static_cast<std::make_unsigned_t<T>>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

template <typename T>
void patch(std::vector<uint8_t>& bytes, size_t position, T value)
{
    // Overwrites bytes already appended, low byte first; position plus sizeof(T) must not pass the
    // end.
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[position + i] = static_cast<uint8_t>(value >> (8 * i));
}

std::string where(size_t bone, const AnimationBone& data, int component)
{
    return "bone " + std::to_string(bone) + " (id " + std::to_string(data.id) + "), " +
           kComponentNames[component] + ": ";
}

// The smallest number of bytes a bone's seven components can take: every run is at
// least 4 bytes and covers at most 127 frames. Checked against the bytes left before any
// bone is allocated, it also bounds what a caller expanding the runs into frames needs.
uint64_t smallestBoneSize(uint32_t frameCount)
{
    // Example: 300 frames at 127 frames per run need 3 runs, giving 2 + 7 * (2 + 3 * 2 * 2) = 100
    // bytes. Zero frames still give 16 bytes for the counts.
    const uint64_t runs = (uint64_t(frameCount) + kAnimationRunMaxFrames - 1) / kAnimationRunMaxFrames;
    return 2 + kAnimationComponentCount * (2 + runs * kConstantRunWords * 2);
}

bool readComponent(ByteCursor& in, uint32_t frameCount, std::vector<AnimationRun>& runs, std::string& error)
{
    uint16_t wordCount = 0;
    if (!in.read(wordCount))
    {
        error = "file ends before the word count";
        return false;
    }
    // Once the word count fits in the bytes left, the header, size and value reads below need no
    // checks. Each run consumes exactly size words, and size is compared with wordsLeft before its
    // values are read.
    if (uint64_t(wordCount) * 2 > in.remaining())
    {
        error = "word count " + std::to_string(wordCount) + " runs past the end of the file (" +
                std::to_string(in.remaining()) + " bytes left)";
        return false;
    }
    uint64_t wordsLeft = wordCount;
    uint64_t frames = 0;
    while (wordsLeft > 0)
    {
        uint8_t header = 0;
        uint8_t size = 0;
        in.read(header);
        in.read(size);
        AnimationRun run;
        run.constant = (header & kConstantRunFlag) != 0;
        run.frameCount = header & ~kConstantRunFlag;
        // A constant run is the header word plus one value, and a literal run of n frames is the
        // header word plus n values, so 5 literal frames take 6 words.
        const uint32_t expectedSize = run.constant ? kConstantRunWords : run.frameCount + 1u;
        const auto runText = [frames] { return "run at frame " + std::to_string(frames); };
        if (run.frameCount == 0)
        {
            error = runText() + " covers no frame";
            return false;
        }
        // Requiring the exact size ties every run's stated size to the words it actually occupies.
        // This keeps wordsLeft in step with the cursor.
        if (size != expectedSize)
        {
            error = runText() + " gives its size as " + std::to_string(size) + " words, expected " +
                    std::to_string(expectedSize);
            return false;
        }
        if (size > wordsLeft)
        {
            error = runText() + " needs " + std::to_string(size) + " words, only " + std::to_string(wordsLeft) +
                    " left in the word count";
            return false;
        }
        if (frames + run.frameCount > frameCount)
        {
            error = runText() + " of " + std::to_string(run.frameCount) + " frames goes past the frame count " +
                    std::to_string(frameCount);
            return false;
        }
        run.values.resize(size - 1);
        for (int16_t& value : run.values)
            in.read(value);
        wordsLeft -= size;
        frames += run.frameCount;
        runs.push_back(std::move(run));
    }
    // The runs can use up the word count yet cover fewer frames than the file declares. A word
    // count of 0 passes only when frameCount is 0.
    if (frames != frameCount)
    {
        error = "runs cover " + std::to_string(frames) + " frames, expected " + std::to_string(frameCount);
        return false;
    }
    return true;
}

// The asserts hold writers to the shape readComponent accepts: 1 to kAnimationRunMaxFrames frames,
// with one value for a constant run or one per frame otherwise.
uint32_t wordCountOf(const AnimationRun& run)
{
    assert(run.frameCount >= 1 && run.frameCount <= kAnimationRunMaxFrames);
    assert(run.values.size() == (run.constant ? 1u : run.frameCount));
    return run.constant ? kConstantRunWords : run.frameCount + 1u;
}

} // namespace

AnimationReadResult readAnimationFile(std::span<const uint8_t> bytes, AnimationFile& out, std::string& error)
{
    // Reset so nothing from an earlier use of out survives. A failure part way through still
    // leaves the bones read up to that point.
    out = AnimationFile();
    ByteCursor in(bytes);
    uint32_t version = 0;
    if (!in.read(version))
    {
        error = "file ends inside the version field";
        return AnimationReadResult::Malformed;
    }
    if (version != kAnimationFileVersion)
    {
        error = "version is " + std::to_string(version) + ", expected " + std::to_string(kAnimationFileVersion);
        return AnimationReadResult::WrongVersion;
    }
    uint16_t boneCount = 0;
    if (!in.read(boneCount))
    {
        error = "file ends before the bone count";
        return AnimationReadResult::Malformed;
    }
    // Each id takes 2 bytes, so this check lets the id reads that follow go unchecked.
    if (uint64_t(boneCount) * 2 > in.remaining())
    {
        error = "bone count " + std::to_string(boneCount) + " runs past the end of the file";
        return AnimationReadResult::Malformed;
    }
    std::vector<uint16_t> ids(boneCount);
    for (uint16_t& id : ids)
        in.read(id);
    if (!in.read(out.frameCount) || !in.read(out.precision))
    {
        error = "file ends before the frame count and precision";
        return AnimationReadResult::Malformed;
    }
    if (out.precision > kAnimationMaxPrecision)
    {
        error = "precision " + std::to_string(out.precision) + " is above " + std::to_string(kAnimationMaxPrecision);
        return AnimationReadResult::Malformed;
    }
    // Even with 65535 bones and a frame count near 2^32 the product stays far inside 64 bits. Huge
    // header counts therefore fail here, before out.bones is resized.
    const uint64_t smallestBody = boneCount * smallestBoneSize(out.frameCount);
    if (smallestBody > in.remaining())
    {
        error = "bone count " + std::to_string(boneCount) + " and frame count " + std::to_string(out.frameCount) +
                " need at least " + std::to_string(smallestBody) + " bytes, " + std::to_string(in.remaining()) +
                " left";
        return AnimationReadResult::Malformed;
    }
    out.bones.resize(boneCount);
    for (size_t b = 0; b < out.bones.size(); ++b)
    {
        AnimationBone& bone = out.bones[b];
        bone.id = ids[b];
        uint16_t boneWordCount = 0;
        in.read(boneWordCount);
        for (int k = 0; k < kAnimationComponentCount; ++k)
        {
            std::string detail;
            if (!readComponent(in, out.frameCount, bone.components[k], detail))
            {
                error = where(b, bone, k) + detail;
                return AnimationReadResult::Malformed;
            }
        }
    }
    // Trailing bytes make the file malformed, so only a file whose content ends exactly at the
    // last bone is accepted.
    if (in.remaining() != 0)
    {
        error = std::to_string(in.remaining()) + " bytes follow the last bone";
        return AnimationReadResult::Malformed;
    }
    return AnimationReadResult::Ok;
}

bool writeAnimationFile(const AnimationFile& file, std::vector<uint8_t>& bytes, std::string& error)
{
    assert(file.precision <= kAnimationMaxPrecision);
    // On a false return, bytes holds whatever was appended before the error.
    bytes.clear();
    if (file.bones.size() > kMaxWordCount)
    {
        error = std::to_string(file.bones.size()) + " bones do not fit the 16-bit bone count";
        return false;
    }
    append(bytes, kAnimationFileVersion);
    append(bytes, static_cast<uint16_t>(file.bones.size()));
    for (const AnimationBone& bone : file.bones)
        append(bytes, bone.id);
    append(bytes, file.frameCount);
    append(bytes, file.precision);
    for (size_t b = 0; b < file.bones.size(); ++b)
    {
        const AnimationBone& bone = file.bones[b];
        // The bone's word count is only known after its seven components are laid out. It is
        // written as 0 here and patched at this offset afterwards.
        const size_t boneCountAt = bytes.size();
        append(bytes, uint16_t(0));
        uint64_t boneWords = 0;
        for (int k = 0; k < kAnimationComponentCount; ++k)
        {
            const size_t countAt = bytes.size();
            append(bytes, uint16_t(0));
            uint64_t words = 0;
            uint64_t frames = 0;
            for (const AnimationRun& run : bone.components[k])
            {
                const uint32_t size = wordCountOf(run);
                // Frame count in the low seven bits and the constant flag in the top bit, the same
                // split readComponent undoes.
                append(bytes, static_cast<uint8_t>(run.frameCount | (run.constant ? kConstantRunFlag : 0)));
                append(bytes, static_cast<uint8_t>(size));
                for (int16_t value : run.values)
                    append(bytes, value);
                words += size;
                frames += run.frameCount;
            }
            assert(frames == file.frameCount);
            (void)frames;
            // Checked after the component's runs are already appended. On failure the buffer is
            // left partly written and the count at countAt stays 0.
            if (words > kMaxWordCount)
            {
                error = where(b, bone, k) + std::to_string(words) + " words do not fit the 16-bit word count";
                return false;
            }
            patch(bytes, countAt, static_cast<uint16_t>(words));
            boneWords += words;
        }
        // Each component can fit on its own while their sum does not: seven components of 10000
        // words total 70000, above 65535.
        if (boneWords > kMaxWordCount)
        {
            error = "bone " + std::to_string(b) + " (id " + std::to_string(bone.id) + "): " +
                    std::to_string(boneWords) + " words do not fit the 16-bit bone word count";
            return false;
        }
        patch(bytes, boneCountAt, static_cast<uint16_t>(boneWords));
    }
    return true;
}
