#pragma once

#include "foundation/ConsoleBuffers.h"
#include "foundation/LogLevel.h"
#include "foundation/OutBuffer.h"

#include <memory>
#include <string>
#include <vector>

// The process-wide destination of log lines: "Log.txt" in the current directory (created
// at the first log call), the console and the debugger output, in that order.
class LogTarget
{
public:
    static LogTarget& instance();
    // Before the first log line: the log file ("Log.txt" in the current directory unless
    // set) and the lowest level the console shows (every level unless set).
    static void setFileName(const std::string& fileName);
    static void setConsoleLevel(LogLevel level);

    explicit LogTarget(bool console);
    // Puts the file first among the sinks.
    void openFile(const std::string& fileName);
    void write(LogLevel level, const char* sourceFile, int line, const char* text);
    // The debugger output, for the raw copy of each message.
    OutBuffer& debugger() { return m_debugger; }

private:
    void connectSinks();

    std::unique_ptr<FileOutBuffer> m_file;
    VsDebugBuffer m_debugger;
    bool m_console;
    CoutBuffer m_consoleBuffer;
    BroadcastBuffer m_broadcast;
    BroadcastBuffer m_withoutConsole;  // file and debugger, for lines below the console's level
};

// Per-directory minimum levels. Keys are lower-case paths below "projects\" or
// "shared\"; the exporter sets no levels, so every message passes.
class LogFilterTree
{
public:
    struct Node
    {
        std::string name;
        int minLevel = 0;
        std::vector<std::unique_ptr<Node>> children;
    };

    static LogFilterTree& instance();

    uint16_t getVersion() const { return m_version; }
    const Node& findFilterNode(const std::string& key) const;
    void setMinLevel(const std::string& path, int level);

    // The filter key of a compiler source path.
    static std::string key(const char* sourceFile);

private:
    Node m_root{".", 0, {}};
    uint16_t m_version = 1;
};
