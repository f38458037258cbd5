#pragma once

// What the last cook of a scene came to, kept in the scene's working directory so that
// the summary of a batch can be made from the files alone, whoever ran the cook.

#include <filesystem>
#include <string>
#include <vector>

struct SceneOutcome
{
    std::string runId;  // the batch run that cooked it
    int status = -1;  // scenecook's exit status; -1 when it did not exit
    int signal = 0;  // the signal that ended scenecook, 0 when none
    std::string startError;  // why scenecook could not be started, empty when it was
    std::vector<std::string> errors;  // the texts of the scene's errors file after the run
    std::string recordError;  // why the files of a cook that exited with 0 could not be recorded
    double seconds = 0;

    bool succeeded() const { return startError.empty() && signal == 0 && status == 0 && recordError.empty(); }
    // "exit status 255", "ended by signal 11", why it could not start or why its files
    // could not be recorded.
    std::string describeEnd() const;
};

bool writeSceneOutcome(const std::filesystem::path& path, const SceneOutcome& outcome, std::string& error);
// False, with error, when the file is missing or not an outcome.
bool readSceneOutcome(const std::filesystem::path& path, SceneOutcome& outcome, std::string& error);
