#include "foundation/Assert.h"

#include "foundation/Log.h"

#include <cstdlib>

void assertionFailed(const char* sourceFile, int line, const char* condition,
                     const std::string& detail)
{
    {
        LogMessage message(LogLevel::Assert, sourceFile, line);
        message << condition << " : " << detail;
    }
    std::exit(-1);
}
