/*
 * Formats the one line that ends a scenecook run, from its success flag, the written paths, the
 * elapsed seconds and the first error, with times shown to one decimal.
 */
#include "scenecook/RunSummary.h"

#include "foundation/FormatString.h"

#include <filesystem>

namespace
{

std::string secondsText(double seconds)
{
    return formatFixed(seconds, 1) + " s";
}

} // namespace

std::string runSummaryLine(bool succeeded, const std::vector<std::string>& written, double seconds,
                           const std::string& firstError)
{
    // Failure is checked first, so any files already written are not named. An empty error points
    // the reader to Log.txt.
    if (!succeeded)
        return "scenecook: failed after " + secondsText(seconds) + ": " +
               (firstError.empty() ? std::string("see Log.txt") : firstError);
    if (written.empty())
        return "scenecook: nothing written (" + secondsText(seconds) + ")";
    // With 8 written files the line names the first 6, file names only with directories stripped,
    // and then " and 2 more".
    constexpr size_t kNamed = 6;
    std::string line = "scenecook: wrote " + std::to_string(written.size()) +
                       (written.size() == 1 ? " file" : " files") + " in " + secondsText(seconds) + ": ";
    for (size_t i = 0; i < written.size() && i < kNamed; ++i)
        line += (i ? ", " : "") + std::filesystem::path(written[i]).filename().string();
    if (written.size() > kNamed)
        line += " and " + std::to_string(written.size() - kNamed) + " more";
    return line;
}
