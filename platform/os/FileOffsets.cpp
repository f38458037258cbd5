#include "platform/os/FileOffsets.h"

#include <sys/types.h>

static_assert(sizeof(off_t) == 8, "file offsets need 64 bits (_FILE_OFFSET_BITS=64)");

// Passes 64-bit offsets to fseeko and ftello, whose off_t the assertion requires to be 64 bits
// wide.
bool seekFile(std::FILE* file, int64_t offset, int origin)
{
    return ::fseeko(file, static_cast<off_t>(offset), origin) == 0;
}

int64_t tellFile(std::FILE* file)
{
    return static_cast<int64_t>(::ftello(file));
}
