/*
 * Implements kafdump's one command. LoadFile reads the whole file, parses it with
 * readAnimationFile and expands every bone's runs into one float sample per component per frame in
 * m_bnData. removeBone drops one bone by id. WriteKafFile works out the position precision again
 * from the samples that remain, re-encodes each component with encodeKafComponent, serialises with
 * writeAnimationFile and replaces the file. runKafDump calls these three in that order and stops
 * at the first failure. m_bnData is the state they share, and every message goes to m_out.
 */
#include "tools/kafdump/KafDump.h"

#include "foundation/FileCommit.h"
#include "foundation/RegularFile.h"
#include "foundation/StringUtil.h"
#include "tools/kafdump/KafRunEncoder.h"
#include "tools/kafdump/KafValueConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace
{

// The smallest file that can hold a version and a bone count.
constexpr uintmax_t kMinFileSize = 8;

// 15 - i for the smallest i with largest < 2^i, 0 when even 2^15 is not above it.
int precisionFor(float largest)
{
    // For 3.4 the first power of two above it is 2^2 = 4, giving precision 13; anything below 1
    // gets the maximum precision.
    for (int i = 0; i <= int(kAnimationMaxPrecision); ++i)
        if (largest < float(1 << i))
            return int(kAnimationMaxPrecision) - i;
    return 0;
}

} // namespace

void KafDump::printError(const std::string& reason)
{
    m_out << "ERROR!: " << reason << "\n";
}

int KafDump::LoadFile(const std::string& path)
{
    m_out << "LoadFile: \"" << path << "\"\n";
    std::vector<uint8_t> bytes;
    bool read = false;
    std::string notAFile;
    // On this branch read stays false, so the generic load error is printed after this message.
    if (isNonRegularFile(path, notAFile))
        printError("\"" + notAFile + "\"");  // a pipe would block the open
    else if (std::FILE* file = std::fopen(path.c_str(), "rb"))
    {
        std::error_code sizeError;
        // The error_code overload does not throw; if the size cannot be found, read stays false
        // and the file is still closed.
        const uintmax_t size = std::filesystem::file_size(path, sizeError);
        // A file under 8 bytes prints two errors: this one, then the generic one below.
        if (!sizeError && size < kMinFileSize)
            printError("fileSize < 8");
        else if (!sizeError)
        {
            bytes.resize(size);
            // Only a read of all size bytes counts as loaded.
            read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
            if (!read)
                printError("\"Unable to read data from file\"");
        }
        std::fclose(file);
    }
    // Every failure above ends here, so "Unable to load file" is always printed last.
    if (!read)
    {
        printError("\"Unable to load file\"");
        return -1;
    }

    AnimationFile file;
    std::string error;
    switch (readAnimationFile(bytes, file, error))
    {
    case AnimationReadResult::Ok:
        break;
    case AnimationReadResult::WrongVersion:
        printError("\"Version != 4\"");
        return -1;
    case AnimationReadResult::Malformed:
        printError("\"Malformed file " + path + ": " + error + "\"");
        return -1;
    }
    m_out << " numBones: " << file.bones.size() << "\n";
    m_out << " numFrames: " << file.frameCount << "\n";
    m_out << " precision: " << int(file.precision) << "\n";

    // Clearing first makes a second LoadFile replace the bones instead of adding to them.
    m_bnData.clear();
    for (const AnimationBone& stored : file.bones)
    {
        KafBone bone;
        bone.id = stored.id;
        // Each bone gets the file's frameCount samples, and each component's runs fill them in
        // order.
        bone.frames.resize(file.frameCount);
        for (int k = 0; k < kAnimationComponentCount; ++k)
        {
            const float scale = kafComponentScale(k, file.precision);
            size_t frame = 0;
            for (const AnimationRun& run : stored.components[k])
                for (size_t i = 0; i < run.frameCount; ++i)
                {
                    // A constant run holds one value for all its frames, while a literal run holds
                    // one value per frame.
                    const int16_t value = run.values[run.constant ? 0 : i];
                    // The int16 is reread as its unsigned word because kafStoredToValue counts
                    // negatives down from 65535: -3 becomes 65533, which reads as -2 units.
                    bone.frames[frame++][k] = kafStoredToValue(static_cast<uint16_t>(value), scale);
                }
        }
        m_bnData.push_back(std::move(bone));
    }
    return 0;
}

int KafDump::WriteKafFile(const std::string& path)
{
    m_out << "WriteKafFile: \"" << path << "\"\n";
    if (m_bnData.empty())
    {
        printError("\"m_bnData.size() < 1\"");
        return -1;
    }
    // LoadFile gives every bone the same frame count, so the first bone's count stands for all of
    // them.
    const size_t frameCount = m_bnData.front().frames.size();
    if (frameCount < 1)
    {
        printError("\"numFrames < 1\"");
        return -1;
    }

    // The position scale follows the positions as they are now, which may be smaller
    // than before once a bone is gone.
    float largest = 0;
    // Only the position components, from kAnimationRotationComponentCount on, decide the
    // precision; rotations keep a fixed scale.
    for (const KafBone& bone : m_bnData)
        for (const KafSample& sample : bone.frames)
            for (int k = kAnimationRotationComponentCount; k < kAnimationComponentCount; ++k)
                largest = std::max(largest, std::fabs(sample[k]));

    AnimationFile file;
    file.frameCount = static_cast<uint32_t>(frameCount);
    file.precision = static_cast<uint8_t>(precisionFor(largest));
    // values is reused as a one-component column for each bone in turn.
    std::vector<float> values(frameCount);
    for (const KafBone& bone : m_bnData)
    {
        AnimationBone& stored = file.bones.emplace_back();
        stored.id = static_cast<uint16_t>(bone.id);
        for (int k = 0; k < kAnimationComponentCount; ++k)
        {
            std::transform(bone.frames.begin(), bone.frames.end(), values.begin(),
                           [k](const KafSample& sample) { return sample[k]; });
            // Positions are requantised at the new precision's scale, so a file read at 13 and
            // written at 15 stores its positions on the finer grid.
            stored.components[k] = encodeKafComponent(values, kafComponentScale(k, file.precision));
        }
    }

    std::vector<uint8_t> bytes;
    std::string error;
    // The whole file is built in memory before the path is touched, so a failure here leaves the
    // old file unchanged.
    if (!writeAnimationFile(file, bytes, error))
    {
        printError("\"" + error + "\"");
        return -1;
    }
    if (!writeFileReplacing(path, bytes, error))
    {
        // The writer's own error text is not printed, only this fixed message.
        printError("\"Could not create file\"");
        return -1;
    }
    m_out << " numFrames: " << frameCount << "\n";
    m_out << " precision: " << int(file.precision) << "\n";
    return 0;
}

bool KafDump::removeBone(long long id)
{
    // Only the first match is removed, and the int id is widened for the comparison, so an id
    // outside int's range matches no bone.
    const auto found = std::find_if(m_bnData.begin(), m_bnData.end(),
                                    [id](const KafBone& bone) { return bone.id == id; });
    if (found == m_bnData.end())
    {
        printError("\"No bone with id " + std::to_string(id) + "\"");
        return false;
    }
    m_bnData.erase(found);
    return true;
}

int runKafDump(std::span<const std::string> arguments, std::ostream& out)
{
    // The command word is matched without regard to case, and arguments after the id are ignored.
    if (arguments.size() < 3 || !equalsIgnoreCase(arguments[0], "removeBoneByID"))
        return 0;
    const std::string& path = arguments[1];
    // Like atoi: leading blanks and a sign accepted, stops at the first non-digit, no
    // digits give 0; too large a number matches no bone instead of overflowing.
    const long long id = std::strtoll(arguments[2].c_str(), nullptr, 10);

    KafDump dump(out);
    // Thanks to short-circuiting, a load failure skips the removal and a missing bone skips the
    // write, so the file is rewritten only after both succeed.
    if (dump.LoadFile(path) != 0 || !dump.removeBone(id) || dump.WriteKafFile(path) != 0)
        return 2;
    return 1;
}
