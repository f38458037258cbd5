#include "scene/MaterialLibrary.h"

#include "foundation/Console.h"
#include "foundation/StringUtil.h"

#include <cstdlib>

namespace
{
constexpr size_t MaxLineLength = 500;

// Splits text into lines at CR, LF or CR LF. A line longer than 500 characters is cut
// after its 500th; the character after the cut is skipped and the rest read as the
// next line. A last line without a line end counts like any other.
template <typename Visit>
void forEachLine(std::string_view text, Visit visit)
{
    size_t pos = 0;
    while (pos < text.size())
    {
        size_t end = pos;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n' && end - pos < MaxLineLength)
            ++end;
        visit(text.substr(pos, end - pos));
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' &&
            end - pos < MaxLineLength)
            pos = end + 2;
        else
            pos = end + 1;
    }
}

bool separates(unsigned char c)
{
    return c < 33 || c >= 128;
}

// Outside double quotes, bytes below 33 and from 128 up separate tokens; quotes toggle
// the quoted state and stay in the token.
std::vector<std::string> tokenize(std::string_view line)
{
    std::vector<std::string> tokens;
    std::string token;
    bool quoted = false;
    bool inToken = false;
    for (char c : line)
    {
        if (!quoted && separates(static_cast<unsigned char>(c)))
        {
            if (inToken)
                tokens.push_back(std::move(token));
            token.clear();
            inToken = false;
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        token.push_back(c);
        inToken = true;
    }
    if (inToken)
        tokens.push_back(std::move(token));
    return tokens;
}

// Equal materials have equal keys: the fields lower-cased, each after a zero byte
// (which the text cannot contain).
std::string materialKey(const GsMaterial& material)
{
    std::string key = std::to_string(material.id);
    for (const std::string* field : {&material.name, &material.fxFileName, &material.techniqueName})
        key += '\0' + toLowerCopy(*field);
    for (const std::string& texture : material.textures)
        key += '\0' + toLowerCopy(texture);
    return key;
}

std::string unquote(const std::string& token)
{
    if (token.size() > 2 && token[0] == '"')
        return token.substr(1, token.size() - 2);
    return token;
}

// Leading decimal digits (an optional sign first); none give 0. Saturates instead of
// overflowing.
int leadingNumber(const std::string& token)
{
    const long long value = std::strtoll(token.c_str(), nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int>(value);
}
} // namespace

std::string materialFileName(const std::string& scenePath)
{
    const std::string path = scenePath.substr(0, 500);
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return path;
    return path.substr(0, dot + 1) + "material";
}

void MaterialLibrary::parse(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    m_objectNames.clear();
    m_objectMaterials.clear();
    m_distinct.clear();
    m_distinctByKey.clear();
    m_firstObjectByName.clear();

    GsMaterial pending;
    bool hasPending = false;
    forEachLine(text, [&](std::string_view line) {
        if (!line.empty() && line[0] == '<')
        {
            if (hasPending)
                finishMaterial(pending);
            hasPending = false;
            const std::string_view rest = line.substr(1);
            m_objectNames.emplace_back(rest.substr(0, rest.find('>')));
            m_firstObjectByName.emplace(toLowerCopy(m_objectNames.back()),
                                        static_cast<int>(m_objectNames.size() - 1));
            m_objectMaterials.emplace_back();
            return;
        }
        if (m_objectNames.empty())
            return;
        const std::vector<std::string> tokens = tokenize(line);
        if (tokens.size() < 2)
            return;
        const std::string& keyword = tokens[0];
        if (equalsIgnoreCase(keyword, "MAT"))
        {
            if (hasPending)
                finishMaterial(pending);
            hasPending = true;
            pending.id = leadingNumber(tokens[1]);
            if (tokens.size() > 2)
                pending.name = unquote(tokens[2]);
            return;
        }
        if (!hasPending)
            return;
        if (equalsIgnoreCase(keyword, "Texture"))
            pending.textures.push_back(unquote(tokens[1]));
        else if (equalsIgnoreCase(keyword, "FX"))
            pending.fxFileName = unquote(tokens[1]);
        else if (equalsIgnoreCase(keyword, "Technique"))
            pending.techniqueName = unquote(tokens[1]);
    });
    if (hasPending)
        finishMaterial(pending);
    printLine("Num Materials: " + std::to_string(m_distinct.size()));
}

// Stores the pending material in the current object (sharing an equal one when there
// is one) and starts the next: named "UNDEFINED", no textures, fx and technique kept.
void MaterialLibrary::finishMaterial(GsMaterial& pending)
{
    const GsMaterial*& shared = m_distinctByKey[materialKey(pending)];
    if (!shared)
    {
        m_distinct.push_back(std::make_unique<GsMaterial>(pending));
        shared = m_distinct.back().get();
    }
    m_objectMaterials.back().push_back(shared);
    pending.name = "UNDEFINED";
    pending.textures.clear();
}

int MaterialLibrary::findObject(const std::string& name) const
{
    auto it = m_firstObjectByName.find(toLowerCopy(name));
    return it == m_firstObjectByName.end() ? -1 : it->second;
}
