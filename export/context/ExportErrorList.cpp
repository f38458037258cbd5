/*
 * Keeps one process-wide list of error texts: exporters append through addError, or through
 * failExport, which also logs, and writeErrorList writes the list out with CRLF line endings.
 */
#include "export/context/ExportErrorList.h"

#include "export/context/TextLines.h"
#include "foundation/FileCommit.h"
#include "foundation/Log.h"

namespace
{
ExportErrorList g_errors;
} // namespace

const ExportErrorList& getExportErrorList()
{
    return g_errors;
}

void clearExportErrorList()
{
    g_errors.clear();
}

void addError(std::string text)
{
    g_errors.push_back(std::move(text));
}

bool failExport(const std::string& text)
{
    addError(text);
    COOK_LOG_ERROR << text;
    return false;
}

bool writeErrorList(const std::string& path, std::string& error)
{
    // An empty list leaves any file already at path as it is.
    if (g_errors.empty())
        return true;
    const std::string text = joinLinesCrLf(g_errors);
    // Also while a failed assertion ends the run with the export's outputs still staged.
    return writeFileNow(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error);
}
