/*
 * Keeps the noted reason and the installed handler that a failed assertion reports to.
 * assertionFailed logs the condition and detail at Assert level, hands both texts to the handler
 * at most once, then ends the process.
 */
#include "foundation/Assert.h"

#include "foundation/Log.h"

#include <cstdlib>
#include <utility>

namespace
{

std::string g_reason;
AssertionHandler g_handler = nullptr;

} // namespace

void noteAssertionReason(const std::string& reason)
{
    g_reason = reason;
}

void setAssertionHandler(AssertionHandler handler)
{
    g_handler = handler;
}

void assertionFailed(const char* sourceFile, int line, const char* condition,
                     const std::string& detail)
{
    const std::string text = std::string(condition) + " : " + detail;
    {
        // The inner scope ends the LogMessage before the handler is called.
        LogMessage message(LogLevel::Assert, sourceFile, line);
        message << text;
    }
    // A handler that asserts in turn must not come back here.
    if (const AssertionHandler handler = std::exchange(g_handler, nullptr))
        handler(g_reason, text);
    std::exit(-1);
}
