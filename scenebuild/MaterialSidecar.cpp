/*
 * Reads the sidecar text line by line into a name-keyed map of FX file and technique, and looks
 * entries up by exact name. parse clears the map first, so each call replaces what an earlier one
 * read, and a call that fails keeps the lines read before the bad one.
 */
#include "scenebuild/MaterialSidecar.h"

#include <sstream>
#include <vector>

namespace
{
// Tokens of a line; false when a quote is left open.
bool tokenize(const std::string& line, std::vector<std::string>& tokens)
{
    std::string token;
    bool quoted = false;
    bool inToken = false;
    for (char c : line)
    {
        // A quote switches quoting and is itself dropped; it also starts a token, so "" yields an
        // empty token.
        if (c == '"')
        {
            quoted = !quoted;
            inToken = true;
        }
        else if (!quoted && (c == ' ' || c == '\t' || c == '\r'))
        {
            if (inToken)
                tokens.push_back(token);
            token.clear();
            inToken = false;
        }
        else
        {
            token += c;
            inToken = true;
        }
    }
    if (inToken)
        tokens.push_back(token);
    return !quoted;
}
} // namespace

bool MaterialSidecar::parse(const std::string& text, std::string& error)
{
    m_byName.clear();
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        std::vector<std::string> tokens;
        const bool closed = tokenize(line, tokens);
        if (tokens.empty() || tokens[0][0] == '#')
            continue;
        if (!closed || tokens.size() != 3)
        {
            error = "line " + std::to_string(number) + ": expected NAME FX TECHNIQUE";
            return false;
        }
        // A later line with the same name replaces the earlier entry.
        m_byName[tokens[0]] = {tokens[1], tokens[2]};
    }
    return true;
}

const MaterialShading* MaterialSidecar::find(const std::string& name) const
{
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : &it->second;
}
