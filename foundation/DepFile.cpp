/*
 * Converts a DepFile to and from Make-style dependency text. writeDepFile rejects any path
 * spellable refuses, then writes the targets, a colon, and one escaped prerequisite per continued
 * line. readDepFile scans characters into words, undoing the same escapes, and lets endWord sort
 * each word. Words up to the first one ending in ":" are targets, and later words are
 * prerequisites.
 */
#include "foundation/DepFile.h"

namespace
{

bool spellable(const std::string& path)
{
    return !path.empty() && path.find_first_of("\r\n\t") == std::string::npos && path.back() != '\\' &&
           path.back() != ':';
}

std::string spelled(const std::string& path)
{
    std::string text;
    size_t backslashes = 0;
    for (const char c : path)
    {
        // A space or '#' gets one backslash more than the run before it: a path of x, one
        // backslash, space, y is written as x, three backslashes, space, y.
        if (c == ' ' || c == '#')
            text.append(backslashes + 1, '\\');
        if (c == '$')
            text += '$';
        text += c;
        backslashes = c == '\\' ? backslashes + 1 : 0;
    }
    return text;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

bool writeDepFile(const DepFile& file, std::string& text, std::string& error)
{
    text.clear();
    for (const std::vector<std::string>* paths : {&file.targets, &file.prerequisites})
    {
        for (const std::string& path : *paths)
        {
            if (!spellable(path))
            {
                error = "a depfile cannot name \"" + path + "\"";
                return false;
            }
        }
    }
    for (size_t i = 0; i < file.targets.size(); ++i)
        text += (i ? " \\\n" : "") + spelled(file.targets[i]);
    text += ":";
    for (const std::string& path : file.prerequisites)
        text += " \\\n  " + spelled(path);
    text += "\n";
    return true;
}

bool readDepFile(std::string_view text, DepFile& file, std::string& error)
{
    file = DepFile();
    bool colonSeen = false;
    std::string word;
    bool inWord = false;
    const auto endWord = [&]() {
        if (!inWord)
            return true;
        inWord = false;
        // The first word ending in ":" closes the targets; a lone ":" adds no target, while
        // "out.o:" adds out.o.
        if (!colonSeen && !word.empty() && word.back() == ':')
        {
            word.pop_back();
            colonSeen = true;
            if (!word.empty())
                file.targets.push_back(word);
        }
        else if (!word.empty() && word.back() == ':')
        {
            // Any later word ending in ":" would start a second rule, which is refused.
            error = "more than one rule";
            return false;
        }
        else
            (colonSeen ? file.prerequisites : file.targets).push_back(word);
        word.clear();
        return true;
    };
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\\')
        {
            size_t run = 0;
            while (i + run < text.size() && text[i + run] == '\\')
                ++run;
            const char next = i + run < text.size() ? text[i + run] : '\0';
            // Only a single backslash before a newline or CRLF continues the line; it ends the
            // current word as a space would.
            if ((next == '\n' || (next == '\r' && i + run + 1 < text.size() && text[i + run + 1] == '\n')) &&
                run == 1)
            {
                if (!endWord())
                    return false;
                i += next == '\r' ? 2 : 1;
                continue;
            }
            inWord = true;
            // An odd run before a space or '#' escapes it and halves the rest: three backslashes
            // and a space yield one backslash and a space, undoing spelled.
            if ((next == ' ' || next == '#') && run % 2 == 1)
            {
                word.append(run / 2, '\\');
                word += next;
                i += run;
                continue;
            }
            // Any other run is kept as written; i stops on the run's last backslash so the loop's
            // increment moves past it.
            word.append(run, '\\');
            i += run - 1;
            continue;
        }
        // Only "$$" is unescaped; a single "$" stays an ordinary character.
        if (c == '$' && i + 1 < text.size() && text[i + 1] == '$')
        {
            inWord = true;
            word += '$';
            ++i;
            continue;
        }
        if (isSpace(c))
        {
            if (!endWord())
                return false;
            continue;
        }
        inWord = true;
        word += c;
    }
    if (!endWord())
        return false;
    // Text with no colon fails, empty text included.
    if (!colonSeen)
    {
        error = "no \":\" after the targets";
        return false;
    }
    return true;
}
