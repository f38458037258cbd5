/*
 * Writes a SceneOutcome as a small JSON object and reads it back, so a cook's outcome can be
 * picked up later from its file alone. Reading is lenient field by field: every field of the
 * outcome is assigned, and each takes the helper's default (-1 for status, 0 or empty for the
 * rest) when it is missing or of another type.
 */
#include "cookbatch/SceneOutcome.h"

#include "foundation/FileCommit.h"

#include <fstream>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace
{

// Field readers that keep the default when a field is missing or of another type: the
// record is ours, but a damaged one must not stop the summary.
int intField(const json& record, const char* key, int fallback)
{
    const auto it = record.find(key);
    return it != record.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

// Integers pass too, so seconds written as 3 read back as 3.0.
double numberField(const json& record, const char* key)
{
    const auto it = record.find(key);
    return it != record.end() && it->is_number() ? it->get<double>() : 0.0;
}

std::string textField(const json& record, const char* key)
{
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Entries that are not strings are skipped rather than turned into empty texts.
std::vector<std::string> textsField(const json& record, const char* key)
{
    std::vector<std::string> texts;
    const auto it = record.find(key);
    if (it == record.end() || !it->is_array())
        return texts;
    for (const json& entry : *it)
        if (entry.is_string())
            texts.push_back(entry.get<std::string>());
    return texts;
}

} // namespace

// The cases are tried in order: start failure, then signal, then status. A nonzero status wins
// over recordError, so only a zero exit with a recordError gives "exit status 0, but ...", and a
// successful outcome gives "exit status 0".
std::string SceneOutcome::describeEnd() const
{
    if (!startError.empty())
        return "scenecook not started: " + startError;
    if (signal != 0)
        return "ended by signal " + std::to_string(signal);
    if (status != 0 || recordError.empty())
        return "exit status " + std::to_string(status);
    return "exit status 0, but " + recordError;
}

bool writeSceneOutcome(const std::filesystem::path& path, const SceneOutcome& outcome, std::string& error)
{
    const json record = {{"run", outcome.runId},         {"status", outcome.status},
                         {"signal", outcome.signal},     {"startError", outcome.startError},
                         {"errors", outcome.errors},     {"recordError", outcome.recordError},
                         {"seconds", outcome.seconds}};
    // Error texts are the artist's own bytes: replace what is not UTF-8 rather than fail.
    const std::string text = record.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    return writeFileReplacing(path.string(), {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error);
}

bool readSceneOutcome(const std::filesystem::path& path, SceneOutcome& outcome, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = path.string() + ": cannot be opened";
        return false;
    }
    // Parsed without exceptions: bad syntax yields a discarded value, and valid JSON that is not
    // an object, such as an array, is refused as well.
    const json record = json::parse(in, nullptr, false);
    if (record.is_discarded() || !record.is_object())
    {
        error = path.string() + ": not an outcome record";
        return false;
    }
    outcome.runId = textField(record, "run");
    outcome.status = intField(record, "status", -1);
    outcome.signal = intField(record, "signal", 0);
    outcome.startError = textField(record, "startError");
    outcome.errors = textsField(record, "errors");
    outcome.recordError = textField(record, "recordError");
    outcome.seconds = numberField(record, "seconds");
    return true;
}
