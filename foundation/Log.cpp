/*
 * Each log site is checked against the filter tree, and each message is sent out when it leaves
 * its scope.
 */
#include "foundation/Log.h"

#include "foundation/LogTarget.h"

#include <cstring>

bool LogChannel::isEnabled(LogLevel level, const char* sourceFile)
{
    // Getting the target opens the log file at the first log call, even when this line is filtered
    // out.
    LogTarget::instance();
    const LogFilterTree& tree = LogFilterTree::instance();
    // The cached answer is refreshed only when the tree's version has changed. The initial 0 never
    // matches the tree's first version, 1.
    if (tree.getVersion() != m_version)
    {
        const int minLevel = tree.findFilterNode(LogFilterTree::key(sourceFile)).minLevel;
        m_enabled = static_cast<int>(level) >= minLevel ? 1 : 0;
        m_version = tree.getVersion();
    }
    return m_enabled != 0;
}

// The buffer covers 511 of the 512 bytes, so the zero-initialised last byte always ends the text.
LogMessage::LogMessage(LogLevel level, const char* sourceFile, int line)
    : m_level(static_cast<int>(level)), m_sourceFile(sourceFile), m_line(line),
      m_buffer(m_text, sizeof(m_text) - 1), m_stream(&m_buffer)
{
}

LogMessage::~LogMessage()
{
    LogTarget& target = LogTarget::instance();
    if (m_sourceFile && m_level != 0)
        target.write(static_cast<LogLevel>(m_level), m_sourceFile, m_line, m_text);
    OutBuffer& debugger = target.debugger();
    debugger.write(m_text, std::strlen(m_text));
    debugger.write("\n", 1);
    debugger.flush();
}
