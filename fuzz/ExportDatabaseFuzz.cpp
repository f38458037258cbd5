// Feeds arbitrary bytes to the export database loader; whatever it accepts must write
// back as the same bytes up to the last entry (trailing bytes are ignored).

#include "maxplugin/exportdb/ExportDatabaseFile.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<ExportDatabaseEntry> entries;
    std::string error;
    if (!readExportDatabase(std::span(data, size), entries, error))
        return 0;
    const std::vector<uint8_t> bytes = writeExportDatabase(entries);
    if (bytes.size() > size || !std::equal(bytes.begin(), bytes.end(), data))
        std::abort();
    return 0;
}
