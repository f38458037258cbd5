#pragma once

// kafdump: loads an animation file into samples, removes one bone and writes the file
// back with its own run encoder. Everything it says goes to the given stream.

#include "export/animation/AnimationFile.h"

#include <array>
#include <ostream>
#include <span>
#include <string>
#include <vector>

// One frame of one bone: rotation x, y, z, w, then position x, y, z.
using KafSample = std::array<float, kAnimationComponentCount>;

struct KafBone
{
    int id = 0;                     // the bone's index in the skeleton's bone list
    std::vector<KafSample> frames;  // one sample per frame

    bool operator==(const KafBone&) const = default;
};

class KafDump
{
public:
    explicit KafDump(std::ostream& out) : m_out(out) {}

    // Fills m_bnData from the file; 0 on success, -1 (after an "ERROR!: " line) on failure.
    int LoadFile(const std::string& path);

    // Writes m_bnData to the file, replacing it only once the whole file is written;
    // 0 on success, -1 (after an "ERROR!: " line) on failure.
    int WriteKafFile(const std::string& path);

    // Removes the first bone with this identifier; false when there is none.
    bool removeBone(long long id);

    std::vector<KafBone> m_bnData;

private:
    void printError(const std::string& reason);

    std::ostream& m_out;
};

// The whole program: arguments after the program name, its exit code: 0 when no command
// ran (too few arguments or another command word), 1 when the command succeeded, 2 when
// loading, finding the bone or writing failed.
int runKafDump(std::span<const std::string> arguments, std::ostream& out);
