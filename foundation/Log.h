#pragma once

#include "foundation/LogLevel.h"
#include "foundation/MemoryOutBuffer.h"
#include "foundation/TextOutStream.h"

#include <cstdint>
#include <string>

// One per log site: evaluates the filter tree once per tree version.
class LogChannel
{
public:
    bool isEnabled(LogLevel level, const char* sourceFile);

private:
    uint16_t m_version = 0;
    uint8_t m_enabled = 1;
};

// One message, assembled in a fixed 512-byte area (at most 511 characters kept) and
// emitted when it leaves its scope.
class LogMessage
{
public:
    LogMessage(LogLevel level, const char* sourceFile, int line);
    ~LogMessage();
    LogMessage(const LogMessage&) = delete;
    LogMessage& operator=(const LogMessage&) = delete;

    template <typename T>
    LogMessage& operator<<(const T& value)
    {
        m_stream << value;
        return *this;
    }

private:
    int m_level;
    const char* m_sourceFile;
    int m_line;
    char m_text[512] = {};
    TruncatingMemoryOutBuffer m_buffer;
    TextOutStream m_stream;
};

// The log sites. Usage: COOK_LOG_INFO << "SceneParse()";
#define COOK_LOG(level)                                                                   \
    if (static LogChannel cookLogChannel; !cookLogChannel.isEnabled(level, __FILE__)) \
    {                                                                                     \
    }                                                                                     \
    else                                                                                  \
        LogMessage(level, __FILE__, __LINE__)

#define COOK_LOG_DEBUG COOK_LOG(LogLevel::Debug)
#define COOK_LOG_INFO COOK_LOG(LogLevel::Info)
#define COOK_LOG_WARNING COOK_LOG(LogLevel::Warning)
#define COOK_LOG_ERROR COOK_LOG(LogLevel::Error)
