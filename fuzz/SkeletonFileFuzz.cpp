// Feeds bytes to the skeleton file reader; whatever it accepts names only earlier bones
// as parents, so walking up from a bone ends.

#include "export/animation/SkeletonFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<SkeletonFileBone> bones;
    std::string error;
    if (readSkeletonFile({data, size}, bones, error))
        for (size_t i = 0; i < bones.size(); ++i)
            if (bones[i].parent != kSkeletonNoParent && bones[i].parent >= i)
                __builtin_trap();
    return 0;
}
