#include "foundation/LogTarget.h"

#include "foundation/Console.h"
#include "foundation/StringUtil.h"

#include <algorithm>
#include <filesystem>

namespace
{
const char* const levelPrefixes[] = {"Debug: ", "Info: ", "Warning: ", "Error: ", "Assert: "};

// The formatted line must fit this; longer lines lose the end of their text, not the
// line end.
constexpr size_t lineCapacity = 640;

// Splits "a\b\c" into "a" and "b\c".
std::pair<std::string, std::string> splitFirst(const std::string& path)
{
    const size_t slash = path.find('\\');
    if (slash == std::string::npos)
        return {path, std::string()};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

LogFilterTree::Node* findChild(const LogFilterTree::Node& node, const std::string& name)
{
    for (const auto& child : node.children)
    {
        if (child->name == name)
            return child.get();
    }
    return nullptr;
}
std::string& logFileName()
{
    static std::string name = "Log.txt";
    return name;
}

LogLevel& consoleLevel()
{
    static LogLevel level = LogLevel::Debug;
    return level;
}

// A source file as the source tree names it ("scene/SceneParse.cpp"), whether the
// compiler was given it by its absolute path or relative to a build folder inside the
// tree ("../scene/SceneParse.cpp"); any other name stays as it is.
std::string sourceName(const char* sourceFile)
{
    namespace fs = std::filesystem;
    fs::path path(sourceFile);
    if (path.is_relative() && (path.empty() || *path.begin() != ".."))
        return sourceFile;
    if (path.is_relative())
        path = fs::path(COOK_BINARY_DIR) / path;
    const fs::path relative = path.lexically_normal().lexically_relative(fs::path(COOK_SOURCE_DIR).lexically_normal());
    if (relative.empty() || *relative.begin() == "..")
        return sourceFile;
    return relative.generic_string();
}

} // namespace

void LogTarget::setFileName(const std::string& fileName)
{
    logFileName() = fileName;
}

void LogTarget::setConsoleLevel(LogLevel level)
{
    consoleLevel() = level;
}

LogTarget& LogTarget::instance()
{
    static LogTarget target(true);
    // Opened after construction: if "Log.txt" cannot be created, the assertion that
    // reports it finds a finished target (console and debugger) to write to.
    static bool fileOpened = false;
    if (!fileOpened)
    {
        fileOpened = true;
        target.openFile(logFileName());
    }
    return target;
}

LogTarget::LogTarget(bool console) : m_debugger(lineCapacity), m_console(console)
{
    connectSinks();
}

void LogTarget::openFile(const std::string& fileName)
{
    m_file = std::make_unique<FileOutBuffer>(fileName);
    connectSinks();
}

void LogTarget::connectSinks()
{
    m_broadcast = BroadcastBuffer();
    m_withoutConsole = BroadcastBuffer();
    if (m_file)
    {
        m_broadcast.add(m_file.get());
        m_withoutConsole.add(m_file.get());
    }
    if (m_console)
        m_broadcast.add(&m_consoleBuffer);
    m_broadcast.add(&m_debugger);
    m_withoutConsole.add(&m_debugger);
}

void LogTarget::write(LogLevel level, const char* sourceFile, int line, const char* text)
{
    const int index = std::clamp(static_cast<int>(level), 1, 5) - 1;
    std::string head = sourceName(sourceFile) + "(" + std::to_string(static_cast<unsigned>(line)) +
                       ") : " + levelPrefixes[index];
    std::string body = text;
    const size_t room = lineCapacity - 2;
    if (head.size() > room)
        head.resize(room);
    if (head.size() + body.size() > room)
        body.resize(room - head.size());
    const std::string formatted = head + body + "\r\n";
    const bool shown = m_console && level >= consoleLevel();
    if (shown)
        endConsoleLine();
    BroadcastBuffer& sinks = shown ? m_broadcast : m_withoutConsole;
    sinks.write(formatted.data(), formatted.size());
    sinks.flush();
}

LogFilterTree& LogFilterTree::instance()
{
    static LogFilterTree tree;
    return tree;
}

std::string LogFilterTree::key(const char* sourceFile)
{
    const std::string path = toLowerCopy(sourceFile ? sourceFile : "");
    const size_t projects = path.find("projects\\");
    if (projects != std::string::npos)
        return path.substr(projects);
    const size_t shared = path.find("shared\\");
    if (shared != std::string::npos)
    {
        const size_t lastSlash = path.rfind('\\');
        return path.substr(shared, lastSlash - shared);
    }
    return std::string();
}

const LogFilterTree::Node& LogFilterTree::findFilterNode(const std::string& key) const
{
    const Node* node = &m_root;
    std::string rest = key;
    while (!rest.empty())
    {
        auto [head, tail] = splitFirst(rest);
        const Node* child = findChild(*node, head);
        if (!child)
            break;
        node = child;
        rest = tail;
    }
    return *node;
}

void LogFilterTree::setMinLevel(const std::string& path, int level)
{
    std::string rest = toLowerCopy(path);
    std::replace(rest.begin(), rest.end(), '/', '\\');
    if (!rest.empty() && rest.back() == '\\')
        rest.pop_back();

    Node* node = &m_root;
    while (!rest.empty())
    {
        auto [head, tail] = splitFirst(rest);
        Node* child = findChild(*node, head);
        if (!child)
        {
            // Missing components inherit the level of the deepest existing node.
            node->children.push_back(std::make_unique<Node>(Node{head, node->minLevel, {}}));
            child = node->children.back().get();
        }
        node = child;
        rest = tail;
    }
    // A new setting replaces the finer ones below it.
    node->minLevel = level;
    node->children.clear();
    ++m_version;
}
