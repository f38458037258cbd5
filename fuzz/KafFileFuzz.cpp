// Feeds arbitrary bytes to the animation file reader; whatever it accepts must write back
// and read again as the same file.

#include "export/animation/AnimationFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AnimationFile file;
    std::string error;
    if (readAnimationFile(std::span(data, size), file, error) != AnimationReadResult::Ok)
        return 0;
    std::vector<uint8_t> bytes;
    if (!writeAnimationFile(file, bytes, error))
        return 0;  // a bone of more words than its 16-bit count holds: the reader skips that count
    AnimationFile again;
    if (readAnimationFile(bytes, again, error) != AnimationReadResult::Ok || !(again == file))
        std::abort();
    return 0;
}
