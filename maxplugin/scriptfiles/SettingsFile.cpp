/*
 * Reads and rewrites flat key=value files. readSettingsLines loads the whole file and splits it
 * into lines, remembering whether each had a break. Both public functions match keys with
 * matchesKey: getINISetting returns the first match, and setINISetting writes every non-matching
 * line back with the new pair last.
 */
#include "maxplugin/scriptfiles/SettingsFile.h"

#include "foundation/FileCommit.h"
#include "foundation/StringUtil.h"
#include "maxplugin/scriptfiles/ScriptPath.h"
#include "maxplugin/scriptfiles/ScriptText.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace
{

// One line of the file; hasBreak is false only for a last line that does not end in a line feed.
struct SettingsLine
{
    std::string text;       // without its line break
    bool hasBreak = false;
};

// The lines of the file; false when it cannot be opened.
bool readSettingsLines(const std::string& path, std::vector<SettingsLine>& lines)
{
    // The file is opened in binary mode so a CR before a LF stays in the text, where the loop
    // below strips it.
    std::ifstream file(hostPath(path), std::ios::binary);
    if (!file)
        return false;
    std::stringstream contents;
    contents << file.rdbuf();
    const std::string text = contents.str();
    size_t start = 0;
    // A file ending in "\n" gives no empty last line, since start then equals the size; an empty
    // file gives no lines at all.
    while (start < text.size())
    {
        const size_t feed = text.find('\n', start);
        SettingsLine line;
        line.hasBreak = feed != std::string::npos;
        line.text = text.substr(start, line.hasBreak ? feed - start : std::string::npos);
        // A CR is dropped only directly before a LF, so "a\r" as a last line without a break keeps
        // its CR.
        if (line.hasBreak && !line.text.empty() && line.text.back() == '\r')
            line.text.pop_back();
        start = line.hasBreak ? feed + 1 : text.size();
        lines.push_back(std::move(line));
    }
    return true;
}

bool matchesKey(const SettingsLine& line, const std::string& key)
{
    // The break counts as one character, so the line "a" followed by a break matches the key "a"
    // (1 + 1 > 1), while the same line without a break does not.
    return line.text.size() + (line.hasBreak ? 1 : 0) > key.size() && equalsIgnoreCase(line.text, key, key.size());
}

} // namespace

std::string getINISetting(const std::string& path, const std::string& key)
{
    std::vector<SettingsLine> lines;
    // An unreadable file leaves lines empty, so the loop finds nothing and the result is "".
    readSettingsLines(path, lines);
    for (const SettingsLine& line : lines)
    {
        if (matchesKey(line, key))
            return scriptText(line.text.size() > key.size() ? line.text.substr(key.size() + 1) : "");
    }
    return "";
}

int setINISetting(const std::string& path, const std::string& key, const std::string& value)
{
    std::vector<SettingsLine> lines;
    // A missing file gives no lines, so the new file holds just the key=value line.
    readSettingsLines(path, lines);
    std::string contents;
    for (const SettingsLine& line : lines)
    {
        if (!matchesKey(line, key))
            contents += line.text + "\r\n";
    }
    contents += key + "=" + value + "\r\n";
    std::string error;
    // The write's outcome and error text are not used; the function returns 0 in every case.
    writeFileReplacing(hostPath(path),
                       std::span(reinterpret_cast<const uint8_t*>(contents.data()), contents.size()), error);
    return 0;
}
