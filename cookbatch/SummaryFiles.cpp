/*
 * Writes a batch's report files: a detail page for each scene whose working directory exists, then
 * summary.json and summary.html in the build folder, stopping at the first file that cannot be
 * written.
 */
#include "cookbatch/SummaryFiles.h"

#include "cookbatch/ReportPage.h"
#include "foundation/FileCommit.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace
{

bool writeText(const fs::path& path, const std::string& text, std::string& error)
{
    return writeFileReplacing(path.string(), {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error);
}

} // namespace

bool writeSummaryReports(const BatchSummary& summary, const BatchLayout& layout, std::string& error)
{
    for (const SceneReport& report : summary.scenes)
    {
        std::error_code ignored;
        // An error while checking the directory counts as no directory, so that scene gets no
        // page.
        if (fs::is_directory(report.scene->workDirectory, ignored) &&
            !writeText(sceneReportPath(*report.scene), sceneReportHtml(report, layout), error))
            return false;
    }
    return writeText(layout.buildDirectory / "summary.json", summaryJson(summary, layout), error) &&
           writeText(layout.buildDirectory / "summary.html", reportHtml(summary, layout), error);
}
